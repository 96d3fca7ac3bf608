/*
 * Holds a grid of text rows under a list of column headers and serves them to Qt views. SetRows
 * compares the new rows with the kept ones, so a refresh is announced as removals at the end, one
 * span of changed rows, and insertions at the end, never as a full reset. Edits are not stored
 * here: setData only passes a differing value on through CellEdited, and the cell shows the new
 * text once the owner calls SetRows again.
 */
#include "gui/organisation/text_table_model.h"

namespace pexaro::gui {

TTextTableModel::TTextTableModel(const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(headers) {}

void TTextTableModel::SetHeaders(const QStringList& headers) {
    // Equal headers return before the reset, so a refresh that repeats them keeps the view's
    // selection and scroll position.
    if (headers == headers_) return;
    beginResetModel();
    headers_ = headers;
    endResetModel();
}

void TTextTableModel::SetRows(std::vector<QStringList> rows) {
    const int oldCount = static_cast<int>(rows_.size());
    const int newCount = static_cast<int>(rows.size());
    // Surplus rows are dropped first, so the comparison below covers only rows both lists share;
    // with 5 kept rows and 3 new ones, rows 3 to 4 are removed.
    if (newCount < oldCount) {
        beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
        rows_.resize(newCount);
        endRemoveRows();
    }
    // Changed rows are announced as one span: a paste over two hundred trials
    // repaints once.
    int first = -1;
    int last = -1;
    for (int r = 0; r < std::min(oldCount, newCount); ++r) {
        if (rows_[r] == rows[r]) continue;
        rows_[r] = std::move(rows[r]);
        if (first < 0) first = r;
        last = r;
    }
    if (first >= 0) emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    // With 3 kept rows and 5 new ones, rows 0 to 2 were compared above and rows 3 to 4 are
    // appended here.
    if (newCount > oldCount) {
        beginInsertRows(QModelIndex(), oldCount, newCount - 1);
        for (int r = oldCount; r < newCount; ++r) rows_.push_back(std::move(rows[r]));
        endInsertRows();
    }
}

int TTextTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TTextTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(headers_.size()); }

Qt::ItemFlags TTextTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    return editable_ ? f | Qt::ItemIsEditable : f;
}

bool TTextTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!editable_ || role != Qt::EditRole || !index.isValid()) return false;
    // Ending an edit without changing the text returns false and emits nothing.
    if (value.toString() == data(index, Qt::DisplayRole).toString()) return false;
    emit CellEdited(index.row(), index.column(), value.toString());
    return true;
}

QVariant TTextTableModel::data(const QModelIndex& index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid()) return QVariant();
    const QStringList& row = rows_[index.row()];
    // A row shorter than the headers shows empty text in its missing columns.
    return index.column() < row.size() ? row[index.column()] : QString();
}

QVariant TTextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    // Row headers count from 1.
    if (orientation == Qt::Vertical) return section + 1;
    return section < headers_.size() ? headers_[section] : QVariant();
}

}  // namespace pexaro::gui
