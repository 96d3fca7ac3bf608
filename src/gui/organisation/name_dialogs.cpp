/*
 * Defines two small form dialogs, session and subject, built from the same two helpers: a named
 * line edit added as a form row, and an OK/Cancel box. Callers fill the fields with Prepare, run
 * exec, and then read the raw text back; nothing here validates it.
 */
#include "gui/organisation/name_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace pexaro::gui {

namespace {

QLineEdit* AddField(QDialog* dialog, QFormLayout* form, const QString& label, const char* objectName) {
    auto* edit = new QLineEdit(dialog);
    edit->setObjectName(QString::fromLatin1(objectName));
    // The minimum width leaves room for a typical name without the dialog having to be resized.
    edit->setMinimumWidth(220);
    form->addRow(label, edit);
    return edit;
}

// OK calls accept and Cancel calls reject, so exec returns Accepted only when OK is pressed.
void AddButtons(QDialog* dialog, QFormLayout* form) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    form->addRow(buttons);
}

}  // namespace

TSessionDialog::TSessionDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SessionDLGForm"));
    setWindowTitle(QStringLiteral("Session"));
    auto* form = new QFormLayout(this);
    name_ = AddField(this, form, QStringLiteral("Nom :"), "NomEdit");
    trials_ = AddField(this, form, QStringLiteral("Nombre d'essais :"), "NbEssaisEdit");
    AddButtons(this, form);
}

void TSessionDialog::Prepare(const QString& name, const QString& trials) {
    name_->setText(name);
    trials_->setText(trials);
    // The whole proposed name is selected and focused, so typing replaces it at once; the trial
    // count is left as given.
    name_->selectAll();
    name_->setFocus();
}

QString TSessionDialog::Name() const { return name_->text(); }
QString TSessionDialog::Trials() const { return trials_->text(); }

TSubjectDialog::TSubjectDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SujetDLGForm"));
    setWindowTitle(QStringLiteral("Sujet"));
    auto* form = new QFormLayout(this);
    name_ = AddField(this, form, QStringLiteral("Nom :"), "NomEdit");
    AddButtons(this, form);
}

void TSubjectDialog::Prepare(const QString& name) {
    name_->setText(name);
    name_->selectAll();
    name_->setFocus();
}

QString TSubjectDialog::Name() const { return name_->text(); }

}  // namespace pexaro::gui
