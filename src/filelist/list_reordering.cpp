#include "filelist/list_reordering.h"

#include <QAbstractItemModel>
#include <QRect>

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
    const int hitItem = list_.HitTest(at);
    const int dragItem = DragItem();
    if (hitItem == 0 || dragItem == 0) {
        return;
    }
    const QString dragText = list_.ItemText(dragItem);
    const QString hitText = list_.ItemText(hitItem);
    if (dragText == hitText) {
        return;
    }
    list_.SetItemText(dragItem, hitText);
    list_.SetItemText(hitItem, dragText);
    list_.SelectItem(hitItem);
    dragItem_ = QPersistentModelIndex(list_.model()->index(hitItem - 1, 0));
    ScrollNearEdge(at, hitItem);
}

void ListReordering::ScrollNearEdge(QPoint at, int hitItem) {
    // Within one row of an edge of the visible area, the entry beyond that edge comes into view.
    const QPoint inView = list_.viewport()->mapFrom(&list_, at);
    const int rowHeight = list_.visualRect(list_.model()->index(hitItem - 1, 0)).height();
    if (inView.y() < rowHeight) {
        if (hitItem >= 2) {
            list_.EnsureVisible(hitItem - 1);
        }
    } else if (inView.y() >= list_.viewport()->height() - rowHeight) {
        if (hitItem + 1 <= list_.Count()) {
            list_.EnsureVisible(hitItem + 1);
        }
    }
}

}  // namespace tabulon
