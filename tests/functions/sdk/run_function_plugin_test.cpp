/*
 * Drives RunFunctionPlugin the way a host does: with a PexaroHost holding a version, the exchange
 * file path and a parent window, plus a function description. It returns confirmed, cancelled or
 * failed. Run starts a 5 ms timer that finds the modal dialog from inside its event loop and hands
 * it to a test action. Whatever the action leaves open is rejected. Each test then checks the
 * exchange file on disk: rewritten only after an accepted OK, and otherwise left byte for byte as
 * it was. Reported errors are collected by PluginTest.
 */
#include "function_description.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "plugin_test_support.h"

namespace pexaro::plugin::test {
namespace {

using Names = std::vector<std::string>;

// One EAN input and one integer parameter, with no outputs and no duration, so the written file
// must keep the instance's DUREE.
TFunctionDescription Description() {
    TFunctionDescription d;
    d.Name = "Moyenne";
    d.Caption = "Moyenne glissante";
    TPort in;
    in.Label = "Signal";
    in.Kinds = {kEAN};
    d.Inputs = {in};
    TParameter n;
    n.Label = "Points";
    n.Type = TParameterType::Integer;
    n.Default = "10";
    d.Parameters = {n};
    return d;
}

// The entry point as the host calls it, with a hand standing in for the user's.
class RunFunctionPluginTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        path_ = Path("Echange.xml");
        WriteBytes(path_, kExchange);
        // The host keeps path_.c_str(), so path_ must not change after this point.
        host_ = {PEXARO_HOST_VERSION, path_.c_str(), &window_};
    }

    // Runs the entry point; `act` gets the dialog once it is on the screen. Whatever
    // `act` leaves open is cancelled, so that a failing test never hangs.
    int Run(const std::function<void(TFunctionDialog*)>& act) {
        // Reset so that a run which never shows a dialog leaves both at null.
        shown_ = nullptr;
        parentOfDialog_ = nullptr;
        // Polls for the dialog from inside its modal loop; dies with this call, so a
        // run that never shows a dialog leaves nothing pending for the next test.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this, act, &poll] {
            // Any other modal widget fails the cast, and polling goes on.
            auto* dialog = qobject_cast<TFunctionDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            // Stopped before the action, so that a later tick cannot run it a second time.
            poll.stop();
            shown_ = dialog;
            parentOfDialog_ = dialog->parentWidget();
            act(dialog);
            // Rejecting ends the modal loop, which lets RunFunctionPlugin return.
            if (dialog->isVisible()) dialog->reject();
        });
        poll.start();
        // Blocks inside the dialog's modal loop until it closes.
        return RunFunctionPlugin(&host_, Description());
    }
    template <class W>
    static W* Field(TFunctionDialog* dialog, const char* name) {
        return dialog->findChild<W*>(QString::fromLatin1(name));
    }

    std::string path_;
    QWidget window_;
    PexaroHost host_{};
    TFunctionDialog* shown_ = nullptr;
    QWidget* parentOfDialog_ = nullptr;
};

TEST_F(RunFunctionPluginTest, OkRewritesTheExchangeFile) {
    int result = Run([](TFunctionDialog* dialog) {
        Field<QComboBox>(dialog, "Entree1Combo")->setCurrentText("Force");
        Field<QLineEdit>(dialog, "Param1Edit")->setText("20");
        Field<QPushButton>(dialog, "OkButton")->click();
    });
    EXPECT_EQ(result, PEXARO_PLUGIN_CONFIRMED);
    // The dialog is parented to the host's window.
    EXPECT_EQ(parentOfDialog_, &window_);
    TExchange written = ReadExchange(path_);
    EXPECT_EQ(written.File, "Moyenne");
    EXPECT_EQ(written.Inputs, Names{"Force"});
    EXPECT_TRUE(written.Outputs.empty());  // the function has none
    EXPECT_EQ(written.Parameters, Names{"20"});
    // The description has no duration, so "250" from the file is kept.
    EXPECT_EQ(written.Duration, "250");
    EXPECT_EQ(written.Title, "Détection du seuil");
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(RunFunctionPluginTest, CancelLeavesTheFileAsItWas) {
    const struct {
        const char* name;
        std::function<void(TFunctionDialog*)> act;
    } cases[] = {
        {"Annuler", [](TFunctionDialog* d) { Field<QPushButton>(d, "AnnulerButton")->click(); }},
        {"refused OK, then Annuler",
         [](TFunctionDialog* d) {
             Field<QLineEdit>(d, "Param1Edit")->setText("dix");
             Field<QPushButton>(d, "OkButton")->click();
             Field<QPushButton>(d, "AnnulerButton")->click();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.act), PEXARO_PLUGIN_CANCELLED);
        EXPECT_NE(shown_, nullptr);
        // The file is byte-identical after both kinds of cancel.
        EXPECT_EQ(ReadBytes(path_), kExchange);
    }
    // The errors build up across both cases, and only the refused OK adds one.
    EXPECT_EQ(errors_, QStringList{"'dix' n'est pas une valeur entière correcte"});
}

TEST_F(RunFunctionPluginTest, AnUnusableExchangeFileFailsWithoutTouchingIt) {
    const struct {
        const char* name;
        const char* content;  // null: no file
        const char* problem;
    } cases[] = {
        {"missing", nullptr, "est introuvable."},
        {"not XML", "<ROOT><FONCTION DUREE=\"0\"></ROOT>", "est illisible : "},
        {"no function", "<ROOT><CANAL NOM=\"Force\" SORTE=\"EAN\"/></ROOT>", "ne contient pas de fonction"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors_.clear();
        // Removed before each case, so "missing" starts with no file at all.
        std::remove(path_.c_str());
        if (c.content) WriteBytes(path_, c.content);
        EXPECT_EQ(Run([](TFunctionDialog*) {}), PEXARO_PLUGIN_FAILED);
        // The file is refused before any dialog appears.
        EXPECT_EQ(shown_, nullptr);
        ASSERT_EQ(errors_.size(), 1);
        // Every message names the file with its full path.
        EXPECT_TRUE(errors_[0].startsWith(QString::fromStdString("Le fichier d'échange \"" + path_ + "\" ")));
        EXPECT_TRUE(errors_[0].contains(QString::fromUtf8(c.problem))) << errors_[0].toStdString();
        if (c.content)
            EXPECT_EQ(ReadBytes(path_), c.content);
        else
            EXPECT_EQ(Entries(), Names{});
    }
}

// Two failing calls, each reporting one error: a null host, and a host without a path.
TEST_F(RunFunctionPluginTest, AHostWithoutExchangeFileFails) {
    EXPECT_EQ(RunFunctionPlugin(nullptr, Description()), PEXARO_PLUGIN_FAILED);
    host_.exchangeFile = nullptr;
    EXPECT_EQ(RunFunctionPlugin(&host_, Description()), PEXARO_PLUGIN_FAILED);
    EXPECT_EQ(errors_.size(), 2);
}

TEST_F(RunFunctionPluginTest, AFileThatCannotBeWrittenFailsAndKeepsTheOldOne) {
    // The directory goes away while the dialog is open (a network share lost, a
    // cleaned temporary directory): the user is told, and the old file is intact.
    const std::string moved = dir_ + "-ailleurs";
    int result = Run([&](TFunctionDialog* d) {
        Field<QComboBox>(d, "Entree1Combo")->setCurrentText("Force");
        // The directory is moved away while the dialog is open, so writing on OK fails.
        std::filesystem::rename(dir_, moved);
        Field<QPushButton>(d, "OkButton")->click();
    });
    // Moved back before checking, so that path_ resolves again.
    std::filesystem::rename(moved, dir_);
    EXPECT_EQ(result, PEXARO_PLUGIN_FAILED);
    EXPECT_EQ(ReadBytes(path_), kExchange);
    // Only the original file is left in the directory.
    EXPECT_EQ(Entries(), Names{"Echange.xml"});
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].startsWith(QString::fromStdString("Impossible d'écrire le fichier d'échange \"" + path_)))
        << errors_[0].toStdString();
}

}  // namespace
}  // namespace pexaro::plugin::test
