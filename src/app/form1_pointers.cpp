// Reordering the list by dragging or with the keys, and the pointer shapes over the window's
// controls. The hourglass marks a run under way and is never replaced here; the list reorders
// all the same.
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
    // The window and every control report pointer moves here before they act on them, so those
    // that keep their moves (the list's header and scroll bars, the text boxes) count too.
    setMouseTracking(true);
    installEventFilter(this);
    for (QWidget* control : findChildren<QWidget*>()) {
        control->setMouseTracking(true);
        control->installEventFilter(this);
    }
}

void Form1::SetMousePointer(int code) {
    const bool wasBusy = IsBusy();
    windowPointer_.Set(code);
    const bool busy = IsBusy();
    // Every pointer move sets the window's pointer; the controls change only with the hourglass.
    if (busy == wasBusy) {
        return;
    }
    listPointer_->SetCovered(busy);
    // The text boxes show a text pointer of their own, and the window's hourglass under work.
    for (QLineEdit* box : {text1_, text2_}) {
        if (busy) {
            box->unsetCursor();
        } else {
            box->setCursor(Qt::IBeamCursor);
        }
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

// The pointer shape over the list is set with every control's, in PointerMovedOver.
void Form1::ListView1_MouseMove(QPoint at) { reordering_->PointerMoved(at); }

void Form1::ListView1_MoveKeyDown(int step) { reordering_->MoveSelected(step); }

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

void Form1::PointerMovedOver(const QWidget& control) {
    if (qobject_cast<const QPushButton*>(&control) != nullptr) {
        PushButton_MouseMove();
    } else {
        Form_MouseMove();
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // A move a control passes on to its parent arrives again at the parent's filter; the
        // control under the pointer decides both times.
        const auto& receiver = static_cast<const QWidget&>(*watched);
        const QWidget* under =
            receiver.childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        PointerMovedOver(under != nullptr ? *under : receiver);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tabulon
