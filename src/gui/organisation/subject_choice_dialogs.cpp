/*
 * Builds a modal check list of subject names with OK and Cancel, in one of two modes fixed at
 * construction. In single mode an itemChanged handler clears every other item when one is checked,
 * so at most one stays checked, though unchecking can leave none; only multi mode gets the invert
 * button. Prepare refills the list with signals blocked, Checked reads the result back as row
 * indexes, and SetChecked or InvertChecks change states through the list, so in single mode they
 * pass through the same handler.
 */
#include "gui/organisation/subject_choice_dialogs.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pexaro::gui {

TSubjectChoiceDialog::TSubjectChoiceDialog(const QString& title, bool single, QWidget* parent)
    : QDialog(parent), single_(single) {
    setWindowTitle(title);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("SujetsCheckList"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    if (!single) {
        QPushButton* invert = buttons->addButton(QStringLiteral("Inverser les sélections"), QDialogButtonBox::ActionRole);
        connect(invert, &QPushButton::clicked, this, &TSubjectChoiceDialog::InvertChecks);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* changed) {
        // Unchecking is let through, so in single mode no subject at all may end up checked.
        if (!single_ || changed->checkState() != Qt::Checked) return;
        // Checking one subject unchecks the others.
        QSignalBlocker block(list_);
        for (int i = 0; i < list_->count(); ++i)
            if (list_->item(i) != changed) list_->item(i)->setCheckState(Qt::Unchecked);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(360, 420);
}

void TSubjectChoiceDialog::Prepare(const QStringList& subjects) {
    // Blocked so the single-mode handler does not run for items being added.
    QSignalBlocker block(list_);
    list_->clear();
    for (const QString& name : subjects) {
        auto* item = new QListWidgetItem(name, list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Rows come out in ascending order; an empty vector means nothing is checked.
std::vector<int> TSubjectChoiceDialog::Checked() const {
    std::vector<int> rows;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked) rows.push_back(i);
    return rows;
}

void TSubjectChoiceDialog::SetChecked(int row, bool checked) {
    // The row must exist in the list.
    list_->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TSubjectChoiceDialog::InvertChecks() {
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

}  // namespace pexaro::gui
