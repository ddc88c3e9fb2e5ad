// Rows of cells as a person reads them in a grid: rows and columns numbered from 1, marks for
// what a cell would not show (line breaks, tabs), long values cut with an ellipsis and whole in
// the tooltip, and cells holding a separator, a quote or a line break set apart.
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <string>
#include <vector>

namespace tabulon {

class PreviewCellsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Characters a cell shows before it is cut with an ellipsis.
    static constexpr int kShownLength = 60;

    using QAbstractTableModel::QAbstractTableModel;

    // `rows` hold bytes in the narrow code page; a cell holding one of `setApart` bytes, a
    // quote, a CR or an LF is set apart.
    void SetRows(std::vector<std::vector<std::string>> rows, QByteArray setApart);
    // A cell's whole value; empty past the end of its row.
    QString Value(int row, int column) const;
    // Whether the row reaches `column` at all: a short line has no field there.
    bool HasCell(int row, int column) const;
    // The values of `cells` as a spreadsheet takes them from the clipboard: a line per row,
    // cells in a row separated by tabs, from the first to the last row and column among them.
    QString CopiedText(const QModelIndexList& cells) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool SetApart(const std::string& cell) const;

    std::vector<std::vector<std::string>> rows_;
    QByteArray setApart_;
    int columns_ = 0;
};

// A value as a cell shows it: line breaks and tabs as visible marks, cut after kShownLength
// characters with an ellipsis.
QString ShownCellText(const QString& value);

}  // namespace tabulon
