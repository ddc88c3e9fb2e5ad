#include "app/push_button.h"

#include <QKeyEvent>

namespace tabulon {

void PushButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QPushButton::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key presses once: each press may start a run or open a box.
    if (!event->isAutoRepeat()) {
        click();
    }
}

}  // namespace tabulon
