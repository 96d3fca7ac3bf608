#pragma once

// The dialog a function plug-in shows: built from the function's description and
// the exchange the workstation handed over, it lets the user bind the inputs and
// outputs to channels and set the parameters, and gives back the edited exchange.

#include <functional>
#include <optional>
#include <vector>

#include <QDialog>
#include <QString>

#include "exchange_file.h"
#include "function_description.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QVBoxLayout;

namespace pexaro::plugin {

// How the library tells the user that something is wrong (French text). The default
// shows a critical message box over `parent`; tests install their own, so that no
// box waits for a click. Setting an empty reporter brings the default back.
// Returns the reporter that was in place.
using TErrorReporter = std::function<void(QWidget* parent, const QString& message)>;
TErrorReporter SetErrorReporter(TErrorReporter reporter);
void ReportError(QWidget* parent, const QString& message);

// Field names, for tests and for plug-ins that adjust their dialog:
//   "Entree<n>Combo", "Sortie<n>Combo" (n from 1), "SortiesList" (list of outputs),
//   "Param<n>Edit" (integer, real and text parameters), "Param<n>Combo" (choices),
//   "DureeEdit", "OkButton", "AnnulerButton".
class TFunctionDialog : public QDialog {
    Q_OBJECT
public:
    TFunctionDialog(TFunctionDescription description, TExchange exchange, QWidget* parent = nullptr);

    // Checks the fields in order. The first that cannot be stored (a required port
    // without channel, a value that does not convert or is out of range) is reported,
    // takes the focus, and nothing is returned. Otherwise: the exchange with FICHIER
    // set to the function's name and the lists and duration from the fields.
    std::optional<TExchange> Accept();
    // What OK accepted; the exchange as given until then.
    const TExchange& Result() const { return result_; }

    // A stored real as a Real field shows it: with the user's decimal separator.
    static QString ShowReal(const std::string& stored);

public slots:
    void accept() override;

private:
    struct TPortField {
        const TPort* Port;
        bool IsInput;
        QComboBox* Combo;
    };
    struct TParameterField {
        const TParameter* Parameter;
        QLineEdit* Edit;    // Integer, Real, Text
        QComboBox* Combo;   // Choice
    };

    QComboBox* PortCombo(const TPort& port, const std::string& current);
    void AddOutputList(QVBoxLayout* layout);
    QWidget* ParameterField(const TParameter& parameter, const std::string* current, int number);
    QLabel* RowLabel(const QString& text);
    void Refuse(QWidget* field, const QString& message);

    TFunctionDescription description_;
    TExchange exchange_;
    TExchange result_;
    std::vector<TPortField> ports_;
    std::vector<TParameterField> parameters_;
    QListWidget* outputList_ = nullptr;
    QLineEdit* duration_ = nullptr;
    std::vector<QLabel*> rowLabels_;
};

}  // namespace pexaro::plugin
