// Reordering the list by dragging, and the pointer shapes over the window's controls. The
// hourglass marks a run under way and is never replaced here; dragging reorders all the same.
#include <QMouseEvent>

#include "app/appearance.h"
#include "app/form1.h"
#include "platform/paths.h"

namespace tabulon {

void Form1::ConnectPointerHandlers() {
    connect(listView1_, &FileListView::MouseButtonPressed, this, &Form1::ListView1_MouseDown);
    connect(listView1_, &FileListView::ItemClicked, this, &Form1::ListView1_ItemClick);
    connect(listView1_, &FileListView::PointerMoved, this, &Form1::ListView1_MouseMove);
    connect(listView1_, &FileListView::MouseButtonReleased, this, &Form1::ListView1_MouseUp);
    // Every control reports pointer moves, and those it leaves alone reach the window; the
    // list and the text boxes keep theirs.
    setMouseTracking(true);
    for (QWidget* control : findChildren<QWidget*>()) {
        control->setMouseTracking(true);
    }
}

void Form1::ListView1_MouseDown() { reordering_->ButtonPressed(); }

void Form1::ListView1_ItemClick() {
    // Loaded anew on every click, so a replaced file shows at once; without a usable file the
    // list shows the normal pointer and the click goes on.
    listPointer_->Set(kCustomPointer);
    listPointer_->SetImage(PointerFileOrNone(JoinPath(programFolder_, QStringLiteral("drag.ico"))));
    // The list never starts a drag-and-drop operation of its own.
    listView1_->setDragEnabled(false);
    reordering_->EntryClicked();
}

void Form1::ListView1_MouseMove(QPoint at) {
    if (!IsBusy()) {
        SetMousePointer(kDefaultPointer);
    }
    reordering_->PointerMoved(at);
}

void Form1::ListView1_MouseUp() {
    reordering_->ButtonReleased();
    listPointer_->Set(kArrowPointer);
}

void Form1::PushButton_MouseMove() {
    if (!IsBusy()) {
        SetMousePointer(kCustomPointer);
    }
}

void Form1::Form_MouseMove() {
    if (!IsBusy()) {
        SetMousePointer(kDefaultPointer);
    }
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    const QWidget* under = childAt(event->position().toPoint());
    if (qobject_cast<const QPushButton*>(under) != nullptr) {
        PushButton_MouseMove();
    } else {
        Form_MouseMove();
    }
    QWidget::mouseMoveEvent(event);
}

}  // namespace tabulon
