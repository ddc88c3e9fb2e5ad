#include "filelist/file_list_view.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include "filelist/dropped_paths.h"
#include "platform/failure.h"

namespace tabulon {
namespace {

// Accepts the event as a copy or a link when it carries local paths, and ignores it otherwise;
// gives what it carries. A drop reported as a move would let the source delete its files.
NamedFiles WelcomeLocalPaths(QDropEvent& event) {
    NamedFiles named = LocalFilePaths(*event.mimeData());
    const Qt::DropActions offered = event.possibleActions();
    const Qt::DropAction kept = (offered & Qt::CopyAction) != 0   ? Qt::CopyAction
                                : (offered & Qt::LinkAction) != 0 ? Qt::LinkAction
                                                                  : Qt::IgnoreAction;
    if (kept == Qt::IgnoreAction || (named.paths.isEmpty() && named.unreadableNames.isEmpty())) {
        event.ignore();
        return {};
    }
    event.setDropAction(kept);
    event.accept();
    return named;
}

}  // namespace

FileListView::FileListView(QWidget* parent) : QTreeView(parent) {
    setModel(&model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Equal rows let the view place 100,000 items without measuring each one.
    setUniformRowHeights(true);
    // Whole rows: an entry dragged to an edge scrolls the list by one row at a time.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setSectionsMovable(false);
    // Pointer moves are reported without a button held too, for the pointer feedback.
    viewport()->setMouseTracking(true);
    // Drops arrive at the viewport, which hands them to this view's drag handlers.
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

void FileListView::Append(const QString& path) { model_.Append(path); }

int FileListView::Count() const { return model_.Count(); }

QString FileListView::ItemText(int position) const { return model_.Text(RowOf(position)); }

void FileListView::SetItemText(int position, const QString& text) {
    model_.SetText(RowOf(position), text);
}

void FileListView::Remove(int position) { model_.Remove(RowOf(position)); }

void FileListView::Clear() { model_.Clear(); }

bool FileListView::IsPathListed(const QString& path) const { return model_.Contains(path); }

int FileListView::SelectedPosition() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void FileListView::SelectItem(int position) {
    const QModelIndex item = model_.index(RowOf(position), 0);
    // Selecting leaves the list where it is; EnsureVisible scrolls. The list still follows
    // the current item when the keyboard moves it.
    const bool followsCurrent = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(
        item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setAutoScroll(followsCurrent);
}

void FileListView::RemoveSelected() {
    const int position = SelectedPosition();
    if (position > 0) {
        Remove(position);
    }
}

int FileListView::HitTest(QPoint point) const {
    // The view places rows above and below the visible area too; only those in view are hit.
    const QPoint inView = viewport()->mapFrom(this, point);
    if (!viewport()->rect().contains(inView)) {
        return 0;
    }
    const QModelIndex item = indexAt(inView);
    return item.isValid() ? item.row() + 1 : 0;
}

void FileListView::EnsureVisible(int position) { scrollTo(model_.index(RowOf(position), 0)); }

void FileListView::AddColumn(const QString& header) { model_.AddColumn(header); }

void FileListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        event->accept();
        Q_EMIT DeleteKeyPressed();
        return;
    }
    const bool upOrDown = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if (upOrDown && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        event->accept();
        Q_EMIT MoveKeyPressed(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (event->key() == Qt::Key_Menu || shiftF10) {
        event->accept();
        AskForMenuOnSelected();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FileListView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse) {
        AskForMenuOnSelected();
        return;
    }
    const int position = HitTest(mapFromGlobal(event->globalPos()));
    if (position > 0) {
        Q_EMIT MenuAsked(position, event->globalPos());
    }
}

void FileListView::AskForMenuOnSelected() {
    const int position = SelectedPosition();
    if (position == 0) {
        return;
    }
    EnsureVisible(position);
    const QRect row = visualRect(model_.index(RowOf(position), 0));
    Q_EMIT MenuAsked(position, viewport()->mapToGlobal(row.center()));
}

void FileListView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    // With entries the current one shows the focus; without any, the rows' area does.
    if (hasFocus() && Count() == 0) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = viewport()->rect();
        focus.backgroundColor = palette().color(QPalette::Base);
        QPainter painter(viewport());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void FileListView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void FileListView::dragEnterEvent(QDragEnterEvent* event) { WelcomeLocalPaths(*event); }

void FileListView::dragMoveEvent(QDragMoveEvent* event) { WelcomeLocalPaths(*event); }

void FileListView::dropEvent(QDropEvent* event) {
    const NamedFiles named = WelcomeLocalPaths(*event);
    if (!named.paths.isEmpty() || !named.unreadableNames.isEmpty()) {
        Q_EMIT PathsDropped(named.paths, named.unreadableNames);
    }
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    Q_EMIT ListDoubleClicked();
}

void FileListView::mousePressEvent(QMouseEvent* event) {
    buttonHeld_ = true;
    Q_EMIT MouseButtonPressed();
    QTreeView::mousePressEvent(event);
    if (indexAt(event->position().toPoint()).isValid()) {
        Q_EMIT ItemClicked();
    }
}

void FileListView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) {
        ReleaseMissed();
    }
    Q_EMIT PointerMoved(viewport()->mapTo(this, event->position().toPoint()));
    // While a button is held the window moves entries and the selection with them; the list's
    // own drag selection and edge scrolling would fight it.
    if (event->buttons() == Qt::NoButton) {
        QTreeView::mouseMoveEvent(event);
    }
    event->accept();
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
    buttonHeld_ = event->buttons() != Qt::NoButton;
    QTreeView::mouseReleaseEvent(event);
    Q_EMIT MouseButtonReleased();
}

void FileListView::focusOutEvent(QFocusEvent* event) {
    // A message box or a menu that opens while the button is held takes the release too.
    ReleaseMissed();
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

void FileListView::ReleaseMissed() {
    if (buttonHeld_) {
        buttonHeld_ = false;
        Q_EMIT MouseButtonReleased();
    }
}

bool FileListView::viewportEvent(QEvent* event) {
    // The list's tool tip belongs to the whole list, not to the item under the pointer.
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), toolTip(), this);
        return true;
    }
    return QTreeView::viewportEvent(event);
}

int FileListView::RowOf(int position) const {
    if (position < 1 || position > Count()) {
        throw Failure("Index out of bounds");
    }
    return position - 1;
}

}  // namespace tabulon
