#pragma once

#include <QTableView>

namespace pexaro::gui {

// A read-only grid of whole rows over a table model, with fixed row heights so a
// grid of thousands of rows stays as fast as one of ten. Both organisation tabs
// build theirs with it.
QTableView* NewGrid(QWidget* parent, QAbstractItemModel* model, const char* name);

}  // namespace pexaro::gui
