#pragma once

#include <QDialog>
#include <QValidator>
#include <functional>

#include "core/hardware/channel_edit.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pexaro::gui {

// Filters what is typed or pasted into a channel name, never the name the dialog
// was opened with (see the definition).
class TChannelNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The text set by the program, taken as it is.
    void Accept(const QString& text) { accepted_ = text; }
    State validate(QString& input, int& pos) const override;

private:
    mutable QString accepted_;
};

// The dialog of one channel: a name field that only takes what a channel name may
// hold, the fields of the kind, and an OK button enabled while the name is not
// empty. OK hands the fields to the edit given by the page; if the edit refuses
// them (a field that does not convert), its message is shown and the dialog stays.
class TChannelDialog : public QDialog {
    Q_OBJECT
public:
    using TApply = std::function<void(const TChannelFields&)>;

    // New channel: the defaults of the kind. feg: the experiment's FEG;
    // count: the channels of the kind already present.
    void PrepareNew(int feg, int count, const std::string& systemType);
    // Existing channel: its stored fields.
    void PrepareExisting(int feg, const TChannelFields& stored, const std::string& systemType);
    // Shows the dialog modally; apply runs on OK. Returns whether it was applied.
    bool Run(const TApply& apply);

    virtual TChannelFields Fields() const;
    QLineEdit* NameEdit() const { return name_; }
    QPushButton* OkButton() const { return ok_; }

protected:
    TChannelDialog(TChannelKind kind, const QString& caption, QWidget* parent);
    virtual void FillNew(int feg, int count) = 0;
    virtual void FillExisting(int feg, const TChannelFields& stored) = 0;
    void showEvent(QShowEvent* event) override;

    QFormLayout* Form() const { return form_; }
    // An editable list of numbers from..to with the number selected (empty text for 0).
    static QComboBox* NumberCombo(QWidget* parent, const char* name, int from, int to);
    static void SelectNumber(QComboBox* combo, const std::string& number);
    // The frequency list of FEG in the user's notation, with the stored one selected.
    static void FillFrequencies(QComboBox* combo, int feg);
    static void SelectFrequency(QComboBox* combo, int feg, const std::string& stored);

    TChannelKind kind_;
    std::string systemType_;

private:
    void OkClicked();
    void SetName(const QString& name);

    TChannelNameValidator* nameValidator_;
    QLineEdit* name_;
    QFormLayout* form_;
    QPushButton* ok_;
    TApply apply_;
};

class TEanDLGForm : public TChannelDialog {
    Q_OBJECT
public:
    explicit TEanDLGForm(QWidget* parent = nullptr);
    TChannelFields Fields() const override;

protected:
    void FillNew(int feg, int count) override;
    void FillExisting(int feg, const TChannelFields& stored) override;

private:
    QComboBox* fe_;
    QComboBox* gain_;
    QComboBox* numero_;
    QLineEdit* unite_;
};

class TSanDLGForm : public TChannelDialog {
    Q_OBJECT
public:
    explicit TSanDLGForm(QWidget* parent = nullptr);
    TChannelFields Fields() const override;

protected:
    void FillNew(int feg, int count) override;
    void FillExisting(int feg, const TChannelFields& stored) override;

private:
    QComboBox* fe_;
    QComboBox* numero_;
};

// Digital input and output: a bit number, checked against the system's numbering.
class TDigitalDialog : public TChannelDialog {
    Q_OBJECT
public:
    TChannelFields Fields() const override;

protected:
    TDigitalDialog(TChannelKind kind, const QString& caption, QWidget* parent);
    void FillNew(int feg, int count) override;
    void FillExisting(int feg, const TChannelFields& stored) override;

private:
    void NumberChosen(int index);
    QComboBox* numero_;
};

class TEnumDLGForm : public TDigitalDialog {
    Q_OBJECT
public:
    explicit TEnumDLGForm(QWidget* parent = nullptr);
};

class TSnumDLGForm : public TDigitalDialog {
    Q_OBJECT
public:
    explicit TSnumDLGForm(QWidget* parent = nullptr);
};

class TCanIntDLGForm : public TChannelDialog {
    Q_OBJECT
public:
    explicit TCanIntDLGForm(QWidget* parent = nullptr);
    TChannelFields Fields() const override;

protected:
    void FillNew(int feg, int count) override;
    void FillExisting(int feg, const TChannelFields& stored) override;

private:
    // "PUR": the frequency list, a free size; "PARAMETRE": numbers 1 to 64, size 1, "Propager".
    void ShowType(bool parameter);
    int feg_ = 0;
    QComboBox* type_;
    QLabel* feLabel_;
    QComboBox* fe_;
    QComboBox* taille_;
    QComboBox* format_;
    QCheckBox* propager_;
};

}  // namespace pexaro::gui
