// Reordering the FileList by dragging an entry with the mouse: the entry travels with the
// pointer by exchanging texts with the entries it passes, and the list scrolls by one entry
// when the pointer nears or passes the top or bottom edge of its visible area. The keys move the
// selected entry the same way, one place at a time.
#pragma once

#include <QPersistentModelIndex>
#include <QPoint>

#include "filelist/file_list_view.h"

namespace tabulon {

class ListReordering {
public:
    explicit ListReordering(FileListView& list) : list_(list) {}

    // Any button pressed on the list starts a drag; releasing it ends the drag.
    void ButtonPressed() { dragActive_ = true; }
    void ButtonReleased() { dragActive_ = false; }
    // An entry was clicked: the selected entry becomes the one that moves.
    void EntryClicked();
    // The pointer moved to `at`, in the list's coordinates.
    void PointerMoved(QPoint at);
    // Moves the selected entry one place up (`step` -1) or down (1), and the list to show it;
    // at either end, or with nothing selected, nothing moves.
    void MoveSelected(int step);

    bool DragActive() const { return dragActive_; }
    // The position of the entry that moves, 0 when there is none. The entry is followed while
    // other entries come and go; once it has left the list there is none.
    int DragItem() const;

private:
    // The entry at `from` exchanges texts with the one at `to`, and the selection and a drag of
    // it follow it there. Two entries of the same text never trade places.
    bool TradePlaces(int from, int to);
    // `y` is the pointer's height on the rows in view.
    void ScrollNearEdge(int y, int hitItem);

    FileListView& list_;
    bool dragActive_ = false;
    // Survives removals of other entries and becomes invalid with its own entry's removal.
    QPersistentModelIndex dragItem_;
};

}  // namespace tabulon
