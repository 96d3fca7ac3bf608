#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>

class QWidget;

namespace pexaro::gui {

// Every question the workstation asks and every message it shows goes through
// here, so that tests can answer them without a modal dialog on the screen.
class TUserDialogs {
public:
    virtual ~TUserDialogs() = default;
    // Empty when the user cancels. Without a title the dialog says "Ouvrir".
    virtual QString OpenFileName(QWidget* parent, const QString& directory, const QString& filter,
                                 const QString& title = QString()) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& directory, const QString& filter,
                                 const QString& suffix) = 0;
    virtual QString Directory(QWidget* parent, const QString& title, const QString& start) = 0;
    virtual QMessageBox::StandardButton Ask(QWidget* parent, const QString& text,
                                            QMessageBox::StandardButtons buttons) = 0;
    virtual void Inform(QWidget* parent, const QString& text) = 0;
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // The desktop's colour chooser, opened on `initial`; an invalid colour when the
    // user cancels. Not pure: sets of answers that never choose a colour need not
    // say so, and get the real chooser.
    virtual QColor Color(QWidget* parent, const QColor& initial);
};

// The real dialogs of the desktop.
class TDesktopDialogs : public TUserDialogs {
public:
    QString OpenFileName(QWidget* parent, const QString& directory, const QString& filter,
                         const QString& title = QString()) override;
    QString SaveFileName(QWidget* parent, const QString& directory, const QString& filter,
                         const QString& suffix) override;
    QString Directory(QWidget* parent, const QString& title, const QString& start) override;
    QMessageBox::StandardButton Ask(QWidget* parent, const QString& text,
                                    QMessageBox::StandardButtons buttons) override;
    void Inform(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
};

// The process-wide dialogs; tests install their own.
TUserDialogs& Dialogs();
void SetDialogs(TUserDialogs* dialogs);

// Runs an action of the user; an error of the core is shown as its French message
// and the program goes on. Returns false when the action failed.
template <class F>
bool Guarded(QWidget* parent, F&& action);
void ReportError(QWidget* parent, const std::exception& error);

}  // namespace pexaro::gui

#include <exception>

template <class F>
bool pexaro::gui::Guarded(QWidget* parent, F&& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        ReportError(parent, e);
        return false;
    }
}
