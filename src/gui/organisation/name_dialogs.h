#pragma once

#include <QDialog>

class QLineEdit;

namespace pexaro::gui {

// "Session": a session's name and its number of trials, proposed on creation,
// the session's own on modification.
class TSessionDialog : public QDialog {
    Q_OBJECT
public:
    explicit TSessionDialog(QWidget* parent = nullptr);
    void Prepare(const QString& name, const QString& trials);
    QString Name() const;
    QString Trials() const;

private:
    QLineEdit* name_;
    QLineEdit* trials_;
};

// "Sujet": a subject's name.
class TSubjectDialog : public QDialog {
    Q_OBJECT
public:
    explicit TSubjectDialog(QWidget* parent = nullptr);
    void Prepare(const QString& name);
    QString Name() const;

private:
    QLineEdit* name_;
};

}  // namespace pexaro::gui
