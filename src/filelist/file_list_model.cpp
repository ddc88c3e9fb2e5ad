/*
 * Keeps the list's path texts in one flat string list and tells attached views of every change
 * through Qt's model protocol. Appends and removals wrap the change in begin and end calls, edits
 * emit dataChanged, and clearing resets the model. Every column shows its row's text, and headers
 * exist only for columns that have been added.
 */
#include "filelist/file_list_model.h"

namespace tabulon {

void FileListModel::SetText(int row, const QString& text) {
    items_[row] = text;
    // Each column shows the same text, so the change is reported from column 0 through the last
    // column.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole});
}

void FileListModel::Append(const QString& text) {
    const int row = Count();
    // The begin call must come before the append so that views learn the new row number first.
    // That number is the old count, which places the row last.
    beginInsertRows({}, row, row);
    items_.append(text);
    endInsertRows();
}

void FileListModel::Remove(int row) {
    beginRemoveRows({}, row, row);
    items_.removeAt(row);
    endRemoveRows();
}

void FileListModel::Clear() {
    if (items_.isEmpty()) {
        return;
    }
    // One reset instead of a removal per row keeps clearing a long list cheap for the view.
    beginResetModel();
    items_.clear();
    endResetModel();
}

bool FileListModel::Contains(const QString& text) const {
    return items_.contains(text, Qt::CaseSensitive);
}

void FileListModel::AddColumn(const QString& header) {
    const auto column = static_cast<int>(headers_.size());
    beginInsertColumns({}, column, column);
    headers_.append(header);
    endInsertColumns();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    // Only the invisible root has rows, and any valid parent has none, which keeps the model flat.
    return parent.isValid() ? 0 : Count();
}

int FileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole) {
        return {};
    }
    return items_[index.row()];
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= headers_.size()) {
        return {};
    }
    return headers_[section];
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace tabulon
