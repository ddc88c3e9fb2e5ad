/*
 * Builds a separate preview window with two pages: a table page with side-by-side "As read" and
 * "Result" grids above a selectable summary line, and a failure page that holds one message label.
 * Preview loads the file through LoadPreview. On success it fills both cell models, fits their
 * columns and shows page 0. Otherwise ShowFailure empties the models and the summary, builds a
 * fresh message label and shows page 1. Both outcomes go through ShowPath, which records the path
 * and sets the window title. Escape without modifiers closes the window.
 */
#include "preview/preview_window.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/message_label.h"
#include "platform/paths.h"
#include "preview/preview_loading.h"
#include "preview/preview_summary.h"

namespace tabulon {
namespace {

// Long enough for a path of ordinary length on one line, short enough for any screen.
constexpr int kFailureWidth = 560;
// Columns are fitted to their first rows, and only those a screen could show at once, so a
// preview of a thousand rows of two hundred cells opens at once.
constexpr int kRowsFittedTo = 20;
// FitColumns stops at this many columns, so a table 200 cells wide resizes only its first 40;
// later columns keep the header's default width.
constexpr int kColumnsFitted = 40;
// Set as the header's maximum section size, so one long cell cannot widen its column past this and
// push the others out of view.
constexpr int kWidestColumn = 320;

}  // namespace

// Grid creates each view and stores it in asReadView_ or resultView_ through its reference
// parameter. The page order matters: Preview, ShowFailure and ShowsTable pick pages by index, 0
// for the table and 1 for the failure.
PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    auto* grids = new QSplitter(Qt::Horizontal);
    grids->setChildrenCollapsible(false);
    grids->addWidget(Grid(QStringLiteral("As read"), asReadView_, asRead_));
    grids->addWidget(Grid(QStringLiteral("Result"), resultView_, result_));
    summary_ = new QLabel;
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    summary_->setAccessibleName(QStringLiteral("What the file holds"));

    auto* tablePage = new QWidget;
    auto* tableLayout = new QVBoxLayout(tablePage);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(grids, 1);
    tableLayout->addWidget(summary_);

    auto* failurePage = new QWidget;
    // Kept so that ShowFailure can add each newly built message label to this page.
    failureLayout_ = new QVBoxLayout(failurePage);

    pages_ = new QStackedWidget;
    pages_->addWidget(tablePage);
    pages_->addWidget(failurePage);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    resize(880, 560);
}

// Builds one captioned side of the splitter. It assigns the new view to the caller's pointer,
// binds it to the model, and gives it its own Copy action, which puts the model's CopiedText of
// the selected indexes on the clipboard.
QWidget* PreviewWindow::Grid(const QString& caption, QTableView*& view, PreviewCellsModel& model) {
    auto* side = new QWidget;
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    view = new QTableView;
    view->setModel(&model);
    view->setObjectName(caption);
    view->setAccessibleName(caption);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    // Fitting a column to its contents measures only this many rows rather than all of them.
    view->horizontalHeader()->setResizeContentsPrecision(kRowsFittedTo);
    view->horizontalHeader()->setMaximumSectionSize(kWidestColumn);
    // Fixed row heights stop the vertical header from sizing rows to their contents.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    label->setBuddy(view);
    auto* copy = new QAction(view);
    copy->setShortcut(QKeySequence::Copy);
    // Because the shortcut is scoped to the widget, Ctrl+C copies only from the grid that has
    // focus, never from both.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, view, [view, &model] {
        QGuiApplication::clipboard()->setText(
            model.CopiedText(view->selectionModel()->selectedIndexes()));
    });
    view->addAction(copy);
    layout->addWidget(label);
    layout->addWidget(view, 1);
    return side;
}

// Fits at most kColumnsFitted columns, then scrolls to the top so that every newly loaded table
// opens at its first row.
void PreviewWindow::FitColumns(QTableView& view) {
    const int fitted = std::min(view.model()->columnCount(), kColumnsFitted);
    for (int column = 0; column < fitted; ++column) {
        view.resizeColumnToContents(column);
    }
    view.scrollToTop();
}

void PreviewWindow::ShowPath(const QString& path) {
    path_ = path;
    setWindowTitle(QStringLiteral("%1 - Preview").arg(FileNameOf(path)));
}

void PreviewWindow::Preview(const QString& path, const ReadingOptions& reading,
                            const QByteArray& delimiter) {
    // A null table means the file could not be read; the failure words then go to ShowFailure,
    // which sets the path and title itself.
    LoadedPreview loaded = LoadPreview(path, reading, delimiter);
    if (!loaded.table) {
        ShowFailure(path, loaded.failure);
        return;
    }
    ShowPath(path);
    // The summary is computed before the rows are moved out of loaded.table below.
    summary_->setText(PreviewSummaryText(*loaded.table, reading));
    // The as-read grid copies cells joined by the input separator's byte. The result grid uses the
    // first byte of the delimiter, which is empty if the delimiter is empty.
    asRead_.SetRows(std::move(loaded.table->asRead),
                    QByteArray(1, SeparatorByte(reading.separator)));
    result_.SetRows(std::move(loaded.table->result), delimiter.left(1));
    FitColumns(*asReadView_);
    FitColumns(*resultView_);
    pages_->setCurrentIndex(0);
}

void PreviewWindow::ShowFailure(const QString& path, const QString& words) {
    ShowPath(path);
    // Emptied so that a former table's cells and summary do not linger behind the failure page.
    asRead_.SetRows({}, {});
    result_.SetRows({}, {});
    summary_->clear();
    // A label lays its lines out once, for its text: each failure gets one of its own.
    delete failure_;
    failure_ =
        new MessageLabel(QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(path), words));
    failure_->WrapAt(kFailureWidth);
    failure_->SetSelectable(true);
    failure_->setAccessibleName(QStringLiteral("Why the file cannot be previewed"));
    // The previous label was deleted above, so the failure page holds only one message at a time.
    failureLayout_->addWidget(failure_, 0, Qt::AlignCenter);
    pages_->setCurrentIndex(1);
}

bool PreviewWindow::ShowsTable() const { return pages_->currentIndex() == 0; }

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    // Only a bare Escape closes the window. Shift+Escape and all other keys go to QWidget's
    // handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace tabulon
