/*
 * Holds the process-wide pointer through which every dialog is asked, starting on the desktop set,
 * and implements that set with Qt's file, colour and message boxes. Tests swap in their own set
 * with SetDialogs.
 */
#include "gui/common/user_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>

namespace pexaro::gui {

namespace {
TDesktopDialogs g_desktop;
// Starts on the desktop dialogs, so Dialogs() has an object to return before any SetDialogs call.
TUserDialogs* g_dialogs = &g_desktop;
}  // namespace

TUserDialogs& Dialogs() { return *g_dialogs; }
// Passing null puts the desktop dialogs back, so the pointer is never null; an installed object is
// not owned here and must outlive its use.
void SetDialogs(TUserDialogs* dialogs) { g_dialogs = dialogs ? dialogs : &g_desktop; }

QString TDesktopDialogs::OpenFileName(QWidget* parent, const QString& directory, const QString& filter,
                                      const QString& title) {
    return QFileDialog::getOpenFileName(parent, title.isEmpty() ? QStringLiteral("Ouvrir") : title, directory, filter);
}

QString TDesktopDialogs::SaveFileName(QWidget* parent, const QString& directory, const QString& filter,
                                      const QString& suffix) {
    QFileDialog dialog(parent, QStringLiteral("Enregistrer sous"), directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // A dialog object is used rather than the static helper so that the default suffix can be set
    // for names typed without one. A cancel or an empty selection yields an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

QString TDesktopDialogs::Directory(QWidget* parent, const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

QMessageBox::StandardButton TDesktopDialogs::Ask(QWidget* parent, const QString& text,
                                                 QMessageBox::StandardButtons buttons) {
    return QMessageBox::question(parent, QStringLiteral("Pexaro"), text, buttons);
}

void TDesktopDialogs::Inform(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("Pexaro"), text);
}

void TDesktopDialogs::Error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QStringLiteral("Pexaro"), text);
}

QColor TUserDialogs::Color(QWidget* parent, const QColor& initial) {
    return QColorDialog::getColor(initial, parent, QStringLiteral("Couleur"));
}

void ReportError(QWidget* parent, const std::exception& error) {
    // The message of any standard exception is read as UTF-8 and shown through whichever dialogs
    // are installed.
    Dialogs().Error(parent, QString::fromUtf8(error.what()));
}

}  // namespace pexaro::gui
