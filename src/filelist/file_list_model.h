// The FileList's items: one path text each, in order, behind the list view. Kept flat and
// contiguous so that 100,000 items append, scan and clear quickly.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace tabulon {

class FileListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Rows from 0, as Qt counts; the view turns them into positions from 1.
    int Count() const { return static_cast<int>(items_.size()); }
    const QString& Text(int row) const { return items_[row]; }
    void SetText(int row, const QString& text);
    void Append(const QString& text);
    void Remove(int row);
    void Clear();
    bool Contains(const QString& text) const;
    // Columns start absent; each one added shows the same item text under its header.
    void AddColumn(const QString& header);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList items_;
    QStringList headers_;
};

}  // namespace tabulon
