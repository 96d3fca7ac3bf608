#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace pexaro::gui {

// A read-only grid of texts. The page refreshes it four times a second: only the
// rows that differ are announced, and rows come and go at the end, so the view
// keeps its selection and scroll position and does not flicker.
class TTextTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TTextTableModel(const QStringList& headers, QObject* parent = nullptr);

    void SetRows(std::vector<QStringList> rows);
    const std::vector<QStringList>& Rows() const { return rows_; }
    void SetHeaders(const QStringList& headers);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList headers_;
    std::vector<QStringList> rows_;
};

}  // namespace pexaro::gui
