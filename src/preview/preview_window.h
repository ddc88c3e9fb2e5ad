// The preview of one listed file, in a window of its own beside the main one: its first records
// as read and the result lines the conversion makes of them, in two numbered grids, with a line
// saying what the file holds; or, when the file cannot be read, why not.
#pragma once

#include <QByteArray>
#include <QLabel>
#include <QStackedWidget>
#include <QString>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include "engine/reading_options.h"
#include "platform/message_label.h"
#include "preview/preview_cells_model.h"

namespace tabulon {

class PreviewWindow : public QWidget {
    Q_OBJECT

public:
    explicit PreviewWindow(QWidget* parent = nullptr);

    // Reads the start of `path` (as listed) as `reading` says and converts it with `delimiter`
    // (in the narrow code page); what cannot be read is told instead of the grids.
    void Preview(const QString& path, const ReadingOptions& reading, const QByteArray& delimiter);
    // Tells `words` about `path` instead of the grids.
    void ShowFailure(const QString& path, const QString& words);

    const QString& Path() const { return path_; }
    bool ShowsTable() const;
    const PreviewCellsModel& AsRead() const { return asRead_; }
    const PreviewCellsModel& Result() const { return result_; }
    QString SummaryText() const { return summary_->text(); }
    QString FailureText() const { return failure_ ? failure_->text() : QString(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowPath(const QString& path);
    QWidget* Grid(const QString& caption, QTableView*& view, PreviewCellsModel& model);
    static void FitColumns(QTableView& view);

    QString path_;
    PreviewCellsModel asRead_;
    PreviewCellsModel result_;
    QStackedWidget* pages_ = nullptr;
    QTableView* asReadView_ = nullptr;
    QTableView* resultView_ = nullptr;
    QLabel* summary_ = nullptr;
    QVBoxLayout* failureLayout_ = nullptr;
    MessageLabel* failure_ = nullptr;
};

}  // namespace tabulon
