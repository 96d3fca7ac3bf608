#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace pexaro::gui {

// The help page of a context number, relative to the application directory.
QString HelpPagePath(int context);
QUrl HelpUrl(const QString& appDir, int context);

// A help browser with its buttons; the docked panel and the help window each hold one.
class THelpView : public QWidget {
    Q_OBJECT
public:
    THelpView(const QString& appDir, bool docked, QWidget* parent = nullptr);
    void ShowUrl(const QUrl& url);
    QUrl Url() const;
    QTextBrowser* Browser() const { return browser_; }

signals:
    // "Basculer fenêtré / non fenêtré": move the current page to the other help place.
    void ToggleRequested(const QUrl& url);
    void CloseRequested();

private:
    QString appDir_;
    QTextBrowser* browser_;
    QUrl url_;  // the page asked for, also when it could not be shown
};

// The separate help window.
class THelpForm : public QWidget {
    Q_OBJECT
public:
    explicit THelpForm(const QString& appDir, QWidget* parent = nullptr);
    THelpView* View() const { return view_; }

private:
    THelpView* view_;
};

}  // namespace pexaro::gui
