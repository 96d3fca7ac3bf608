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
    // An editable grid hands each typed value on, and shows what the document
    // keeps once the page has written it.
    void SetEditable(bool editable) { editable_ = editable; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void CellEdited(int row, int column, const QString& text);

private:
    QStringList headers_;
    std::vector<QStringList> rows_;
    bool editable_ = false;
};

}  // namespace pexaro::gui
