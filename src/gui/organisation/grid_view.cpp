/*
 * Creates the table views of the organisation tabs: whole-row selection, no in-place editing, no
 * word wrap, the last column stretched, and a fixed row height taken from the font.
 */
#include "gui/organisation/grid_view.h"

#include <QHeaderView>

namespace pexaro::gui {

QTableView* NewGrid(QWidget* parent, QAbstractItemModel* model, const char* name) {
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's height plus 6 pixels.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

}  // namespace pexaro::gui
