// A push button that Enter (or the keypad's Enter) presses as well as Space, as on Windows and in
// most desktops, without becoming a default button.
#pragma once

#include <QPushButton>

namespace tabulon {

class PushButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tabulon
