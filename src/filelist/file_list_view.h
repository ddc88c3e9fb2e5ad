// The FileList as the window shows it: a one-column report-style list of paths whose items are
// addressed from 1. It reports double-clicks anywhere on it, the Delete key, the keys that move an
// entry and the mouse button and pointer moves that drag entries; what they do is the window's
// decision.
#pragma once

#include <QPoint>
#include <QString>
#include <QTreeView>

#include "filelist/file_list_model.h"

namespace tabulon {

class FileListView : public QTreeView {
    Q_OBJECT

public:
    explicit FileListView(QWidget* parent = nullptr);

    void Append(const QString& path);
    int Count() const;
    // Positions run from 1 to Count(); any other position fails with "Index out of bounds".
    QString ItemText(int position) const;
    void SetItemText(int position, const QString& text);
    void Remove(int position);
    void Clear();
    // True when some item's text equals `path` exactly (case matters).
    bool IsPathListed(const QString& path) const;

    // The selected item's position, 0 when nothing is selected.
    int SelectedPosition() const;
    void SelectItem(int position);
    // Removes the selected item; nothing happens when none is selected.
    void RemoveSelected();
    // The position of the item at `point` (in this widget's coordinates), 0 for none and for
    // points outside the rows in view.
    int HitTest(QPoint point) const;
    void EnsureVisible(int position);

    void AddColumn(const QString& header);

Q_SIGNALS:
    // A double-click anywhere on the list, on an item or not.
    void ListDoubleClicked();
    // The Delete key, with or without Shift, Ctrl or Alt.
    void DeleteKeyPressed();
    // Ctrl+Up (`step` -1) or Ctrl+Down (`step` 1), on the keypad too.
    void MoveKeyPressed(int step);
    // Any mouse button pressed anywhere on the list, before the list reacts to it.
    void MouseButtonPressed();
    // A press that landed on an item, after the list has selected it.
    void ItemClicked();
    // The pointer moved over the list (or, while a button is held, anywhere); `at` is in the
    // list's coordinates.
    void PointerMoved(QPoint at);
    // The release of a button pressed on the list. A release that went elsewhere, while another
    // window held the pointer, is reported at the next move without a button or when the list
    // loses the focus.
    void MouseButtonReleased();
    // A context menu asked for on the entry at `position`: by the right button over it, or by
    // the Menu key or Shift+F10 on the selected one. `globalAt` is where the menu goes.
    void MenuAsked(int position, QPoint globalAt);
    // Files or folders dropped onto the list: their local paths in the drag source's order, and
    // the escaped names of those left out because they do not decode.
    void PathsDropped(const QStringList& paths, const QStringList& unreadableNames);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A drag is welcome only while it carries local paths, and only as a copy or a link, never
    // as a move; anything else shows the no-drop pointer and never drops.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The list shows that it has the focus even while it is empty.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    int RowOf(int position) const;
    void AskForMenuOnSelected();
    void ReleaseMissed();

    FileListModel model_;
    // A button pressed on the list whose release the list has not heard of yet.
    bool buttonHeld_ = false;
};

}  // namespace tabulon
