/*
 * Checks the configuration options form against settings read from an ini file in a temporary
 * directory. Each test gets a fresh settings object and form from the fixture, and the fake
 * dialogs record error messages and hand out queued folder choices. The tests cover filling the
 * widgets, enabling Apply only after an edit, writing the file on Apply unless a field fails to
 * parse, and browsing for a folder.
 */
#include "gui/app/options_conf_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/base/files.h"
#include "core/base/ini_file.h"
#include "core/settings/settings.h"
#include "support/fake_dialogs.h"
#include "support/temp_dir.h"

namespace pexaro::gui {
namespace {

class OptionsConfFormTest : public pexaro::test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The settings file and both search folders lie inside the test's temporary directory.
        settings_ = ReadSettings(Dir() + "Pexaro2.ini", {Dir() + "app", Dir() + "home"}).Settings;
        // The form writes into settings_ directly, as the browse test shows. settings_ is declared
        // before form_, so it outlives the form.
        form_ = std::make_unique<TOptionsConfForm>(settings_);
    }
    template <class W>
    W* Get(const char* name) {
        // EXPECT_NE rather than ASSERT_NE reports the missing object's name and lets the rest of
        // the test run.
        W* w = form_->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    TSettings settings_;
    std::unique_ptr<TOptionsConfForm> form_;
    test::TFakeDialogs dialogs_;
};

TEST_F(OptionsConfFormTest, ShowsTheSettingsWithApplyDisabled) {
    settings_.adBasicVersion = 5;
    settings_.NbProcess = 9;
    settings_.SystemType = "ADWINGOLD II";
    // The form does not follow settings_ by itself, so it must be refilled after the fields above
    // are set.
    form_->FillFromSettings();
    EXPECT_EQ(Get<QComboBox>("adBasicVersionComboBox")->currentText(), ">= 5");
    EXPECT_EQ(Get<QComboBox>("NbProcessComboBox")->currentText(), "9");
    EXPECT_EQ(Get<QComboBox>("SystemCB")->currentText(), "ADWINGOLD II");
    // The test never sets 336, so this value comes from the settings read in SetUp.
    EXPECT_EQ(Get<QLineEdit>("LinkAdressEdit")->text(), "336");
    EXPECT_TRUE(Get<QLineEdit>("RepManipsLE")->isReadOnly());
    EXPECT_FALSE(form_->ApplyButton()->isEnabled());
    EXPECT_FALSE(Get<QCheckBox>("EnReseauCheckBox")->isVisibleTo(form_.get()));

    // Any change to a field enables Apply.
    Get<QComboBox>("NumProcessComboBox")->setCurrentIndex(2);
    EXPECT_TRUE(form_->ApplyButton()->isEnabled());
}

TEST_F(OptionsConfFormTest, ApplyWritesTheFileAndABadLinkAddressWritesNothing) {
    form_->FillFromSettings();
    const std::string before = ReadFileBytes(Dir() + "Pexaro2.ini");
    Get<QComboBox>("SystemCB")->setCurrentText("ADWINPRO II");
    Get<QLineEdit>("LinkAdressEdit")->setText("0x150");
    form_->ApplyButton()->click();
    // "0x150" is refused as an integer. The ini file keeps its exact bytes, settings_ keeps its
    // earlier system type, and Apply stays enabled so the user can correct the field and retry.
    EXPECT_EQ(dialogs_.errors, QStringList{"'0x150' n'est pas une valeur entière correcte"});
    EXPECT_EQ(ReadFileBytes(Dir() + "Pexaro2.ini"), before);
    EXPECT_EQ(settings_.SystemType, "ADWINPRO");
    EXPECT_TRUE(form_->ApplyButton()->isEnabled());

    Get<QLineEdit>("LinkAdressEdit")->setText("400");
    form_->ApplyButton()->click();
    EXPECT_FALSE(form_->ApplyButton()->isEnabled());
    TIniFile ini(Dir() + "Pexaro2.ini");
    EXPECT_EQ(ini.ReadString("ADBasic", "SystemType"), "ADWINPRO II");
    EXPECT_EQ(ini.ReadInteger("ADBasic", "LinkAddress", 0), 400);
}

TEST_F(OptionsConfFormTest, FolderChoiceEndsWithASlashAndCancelChangesNothing) {
    form_->FillFromSettings();
    auto* browse = Get<QToolButton>("RepActionsLEBrowse");
    dialogs_.directories.push_back(QString::fromStdString(Dir() + "actions"));
    browse->click();
    EXPECT_EQ(Get<QLineEdit>("RepActionsLE")->text().toStdString(), Dir() + "actions/");
    EXPECT_EQ(settings_.RepActions, Dir() + "actions/");
    // Nothing is queued in dialogs_.directories, so this second choice counts as cancelled.
    browse->click();  // cancelled
    EXPECT_EQ(settings_.RepActions, Dir() + "actions/");
}

}  // namespace
}  // namespace pexaro::gui
