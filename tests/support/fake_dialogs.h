#pragma once

#include <deque>

#include <QApplication>
#include <QStringList>

#include "gui/common/user_dialogs.h"

namespace pexaro::gui::test {

// Answers the workstation's questions from queues filled by the test, and records
// every question and message, so that no modal dialog ever waits for a user.
class TFakeDialogs : public TUserDialogs {
public:
    TFakeDialogs() { SetDialogs(this); }
    ~TFakeDialogs() override { SetDialogs(nullptr); }

    std::deque<QString> openNames, saveNames, directories;
    std::deque<QMessageBox::StandardButton> answers;
    QStringList asked, informed, errors;
    int saveDialogs = 0;

    QString OpenFileName(QWidget*, const QString&, const QString&, const QString& title) override {
        lastTitle = title;
        return Take(openNames);
    }
    QString SaveFileName(QWidget*, const QString&, const QString& filter, const QString&) override {
        ++saveDialogs;
        lastFilter = filter;
        return Take(saveNames);
    }
    QString Directory(QWidget*, const QString&, const QString&) override { return Take(directories); }
    QMessageBox::StandardButton Ask(QWidget*, const QString& text, QMessageBox::StandardButtons) override {
        asked << text;
        if (answers.empty()) return QMessageBox::Cancel;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void Inform(QWidget*, const QString& text) override { informed << text; }
    void Error(QWidget*, const QString& text) override { errors << text; }
    // The colours the test chooses, in order; an invalid one (cancel) when none is left.
    std::deque<QColor> colors;
    int colorDialogs = 0;
    QColor Color(QWidget*, const QColor&) override {
        ++colorDialogs;
        if (colors.empty()) return QColor();
        QColor c = colors.front();
        colors.pop_front();
        return c;
    }

    QString lastFilter;
    QString lastTitle;

private:
    static QString Take(std::deque<QString>& queue) {
        if (queue.empty()) return QString();
        QString s = queue.front();
        queue.pop_front();
        return s;
    }
};

}  // namespace pexaro::gui::test
