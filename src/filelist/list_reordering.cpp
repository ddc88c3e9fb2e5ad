#include "filelist/list_reordering.h"

#include <QAbstractItemModel>
#include <QRect>
#include <QtGlobal>

namespace tabulon {

void ListReordering::EntryClicked() {
    const int selected = list_.SelectedPosition();
    dragItem_ = selected > 0 ? QPersistentModelIndex(list_.model()->index(selected - 1, 0))
                             : QPersistentModelIndex();
}

int ListReordering::DragItem() const { return dragItem_.isValid() ? dragItem_.row() + 1 : 0; }

void ListReordering::PointerMoved(QPoint at) {
    if (!dragActive_) {
        return;
    }
    // Past an edge of the rows in view, the pointer counts as on that edge, so a drag beyond it
    // goes on scrolling one row a move.
    const QRect rows = list_.viewport()->rect();
    QPoint inView = list_.viewport()->mapFrom(&list_, at);
    inView.setX(qBound(rows.left(), inView.x(), rows.right()));
    inView.setY(qBound(rows.top(), inView.y(), rows.bottom()));
    const int hitItem = list_.HitTest(list_.viewport()->mapTo(&list_, inView));
    const int dragItem = DragItem();
    if (hitItem == 0 || dragItem == 0) {
        return;
    }
    if (TradePlaces(dragItem, hitItem)) {
        ScrollNearEdge(inView.y(), hitItem);
    }
}

void ListReordering::MoveSelected(int step) {
    const int selected = list_.SelectedPosition();
    const int neighbour = selected + step;
    if (selected > 0 && neighbour >= 1 && neighbour <= list_.Count() &&
        TradePlaces(selected, neighbour)) {
        list_.EnsureVisible(neighbour);
    }
}

bool ListReordering::TradePlaces(int from, int to) {
    const QString fromText = list_.ItemText(from);
    const QString toText = list_.ItemText(to);
    if (fromText == toText) {
        return false;
    }
    const bool dragged = DragItem() == from;
    list_.SetItemText(from, toText);
    list_.SetItemText(to, fromText);
    list_.SelectItem(to);
    if (dragged) {
        dragItem_ = QPersistentModelIndex(list_.model()->index(to - 1, 0));
    }
    return true;
}

void ListReordering::ScrollNearEdge(int y, int hitItem) {
    // Within one row of an edge, the list scrolls by one row: to show the hit entry whole when
    // the edge cuts it, else to bring the entry beyond it into view. The pointer then rests on
    // the entry next to the dragged one, so a slow drag moves it one place at a time.
    const QRect hitRow = list_.visualRect(list_.model()->index(hitItem - 1, 0));
    const int height = list_.viewport()->height();
    const bool hitRowWhole = hitRow.top() >= 0 && hitRow.bottom() < height;
    int shown = 0;
    if (y < hitRow.height()) {
        shown = hitRowWhole ? hitItem - 1 : hitItem;
    } else if (y >= height - hitRow.height()) {
        shown = hitRowWhole ? hitItem + 1 : hitItem;
    }
    if (shown >= 1 && shown <= list_.Count()) {
        list_.EnsureVisible(shown);
    }
}

}  // namespace tabulon
