#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pexaro {
struct TSettings;
}

namespace pexaro::gui {

// "Options de configuration": edits the settings and writes them on "Appliquer".
class TOptionsConfForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptionsConfForm(TSettings& settings, QWidget* parent = nullptr);

    // Fills every control from the settings; "Appliquer" starts disabled.
    void FillFromSettings();
    // Copies the controls into the settings and writes the file; a link address
    // that is not a decimal integer stops it with nothing changed.
    void Apply();

    QPushButton* ApplyButton() const { return applyButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* DirectoryRow(QFormLayout* form, const char* name, const QString& label, bool readOnly);
    void CopyToSettings(int linkAddress);
    void Edited();
    void ShowMismatch();

    TSettings& settings_;
    bool filling_ = false;
    QLineEdit* repRacine_;
    QLineEdit* repFcts_;
    QLineEdit* repActions_;
    QLineEdit* repTraitements_;
    QLineEdit* repFichiersInf_;
    QLineEdit* repManips_;
    QLineEdit* adBasic_;
    QCheckBox* enregStat_;
    QCheckBox* alphaBlend_;
    QComboBox* adBasicVersion_;
    QLineEdit* linkAddress_;
    QComboBox* nbProcess_;
    QComboBox* numProcess_;
    QComboBox* system_;
    QLabel* mismatch_;
    QComboBox* levelAppli_;
    QComboBox* levelRecupGene_;
    // Kept in the dialog but not shown: these are changed in the settings file.
    QCheckBox* enReseau_;
    QComboBox* mode_;
    QLineEdit* ipServeur_;
    QLineEdit* port_;
    QComboBox* levelPaint_;
    QPushButton* applyButton_;
};

}  // namespace pexaro::gui
