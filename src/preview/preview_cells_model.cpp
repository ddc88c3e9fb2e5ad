/*
 * Backs a grid view with rows of cells held as narrow code page bytes, decoded to text whenever a
 * value is asked for. SetRows replaces the rows and the set-apart bytes and takes the widest row
 * as the column count, so shorter rows leave cells with no value. data gives shortened, marked
 * text for display and the whole value for accessibility. It gives a tooltip only when the two
 * differ, and a faint tint for cells the set-apart test picks. CopiedText lays the chosen cells
 * out in a tab- and line-separated block that spans them.
 */
#include "preview/preview_cells_model.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "platform/narrow_code_page.h"

namespace tabulon {
namespace {

QByteArrayView BytesOf(const std::string& cell) { return {cell.data(), std::ssize(cell)}; }

}  // namespace

QString ShownCellText(const QString& value) {
    QString shown;
    // At most kShownLength characters plus the ellipsis are appended, so that bounds the
    // reservation.
    shown.reserve(std::min<qsizetype>(value.size(), PreviewCellsModel::kShownLength + 1));
    for (qsizetype i = 0; i < value.size(); ++i) {
        // The check comes before a character is read, so a 60-character value with no CR LF is
        // shown whole, and only a 61st character brings the ellipsis.
        if (shown.size() == PreviewCellsModel::kShownLength) {
            shown += QChar(u'\u2026');
            break;
        }
        const QChar c = value[i];
        if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') {
            continue;  // CR LF is one line break, marked at its LF
        }
        if (c == u'\n') {
            shown += QChar(u'\u21B5');
        } else if (c == u'\r') {
            shown += QChar(u'\u240D');
        } else if (c == u'\t') {
            shown += QChar(u'\u21E5');
        } else {
            shown += c;
        }
    }
    return shown;
}

void PreviewCellsModel::SetRows(std::vector<std::vector<std::string>> rows, QByteArray setApart) {
    beginResetModel();
    rows_ = std::move(rows);
    setApart_ = std::move(setApart);
    // The count is rebuilt from zero, so fewer or narrower rows shrink the column count.
    columns_ = 0;
    for (const auto& row : rows_) {
        columns_ = std::max(columns_, static_cast<int>(row.size()));
    }
    endResetModel();
}

bool PreviewCellsModel::HasCell(int row, int column) const {
    return row >= 0 && row < rowCount() && column >= 0 &&
           static_cast<std::size_t>(column) < rows_[static_cast<std::size_t>(row)].size();
}

QString PreviewCellsModel::Value(int row, int column) const {
    if (!HasCell(row, column)) {
        return {};
    }
    return TextFromNarrowBytes(
        BytesOf(rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]));
}

QString PreviewCellsModel::CopiedText(const QModelIndexList& cells) const {
    if (cells.isEmpty()) {
        return {};
    }
    // These are the bounds of the selection: cells (2,1) and (4,3) give rows 2 to 4 and columns 1
    // to 3, a 3 by 3 block.
    const auto [top, bottom] = std::ranges::minmax(cells, {}, &QModelIndex::row);
    const auto [left, right] = std::ranges::minmax(cells, {}, &QModelIndex::column);
    const auto width = static_cast<std::size_t>(right.column() - left.column() + 1);
    const auto height = static_cast<std::size_t>(bottom.row() - top.row() + 1);
    const auto at = [&](int row, int column) {
        return static_cast<std::size_t>(row - top.row()) * width +
               static_cast<std::size_t>(column - left.column());
    };
    // Unchosen positions inside the block become empty fields, which keeps every line's tab layout
    // aligned.
    std::vector<bool> chosen(width * height);
    for (const QModelIndex& cell : cells) {
        chosen[at(cell.row(), cell.column())] = true;
    }
    QStringList lines;
    for (int row = top.row(); row <= bottom.row(); ++row) {
        QStringList values;
        for (int column = left.column(); column <= right.column(); ++column) {
            // A chosen cell past the end of its row also gives an empty value through Value.
            values << (chosen[at(row, column)] ? Value(row, column) : QString());
        }
        lines << values.join(u'\t');
    }
    return lines.join(u'\n');
}

bool PreviewCellsModel::SetApart(const std::string& cell) const {
    // A quote, CR or LF always sets a cell apart; the bytes passed to SetRows add to these.
    return cell.find_first_of("\"\r\n") != std::string::npos ||
           std::ranges::any_of(setApart_,
                               [&](char c) { return cell.find(c) != std::string::npos; });
}

int PreviewCellsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PreviewCellsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant PreviewCellsModel::data(const QModelIndex& index, int role) const {
    if (!HasCell(index.row(), index.column())) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return ShownCellText(Value(index.row(), index.column()));
        case Qt::ToolTipRole: {
            const QString value = Value(index.row(), index.column());
            // A tooltip appears only when the display text differs, that is, when the value was
            // cut or held a line break or tab.
            return ShownCellText(value) == value ? QVariant() : QVariant(value);
        }
        case Qt::AccessibleTextRole:
            return Value(index.row(), index.column());
        case Qt::BackgroundRole: {
            const auto& cell = rows_[static_cast<std::size_t>(index.row())]
                                    [static_cast<std::size_t>(index.column())];
            if (!SetApart(cell)) {
                return {};
            }
            // The theme's own highlight, faint, reads under light and dark themes alike.
            QColor tint = QGuiApplication::palette().color(QPalette::Highlight);
            tint.setAlpha(56);
            return tint;
        }
        default:
            return {};
    }
}

QVariant PreviewCellsModel::headerData(int section, Qt::Orientation, int role) const {
    if (role == Qt::DisplayRole) {
        // Sections count from 0, so the first row or column shows as 1.
        return section + 1;
    }
    return {};
}

}  // namespace tabulon
