#include "app/control_pointer.h"

#include <utility>

namespace tabulon {

void ControlPointer::Set(int code) {
    // Only this object sets the control's pointer, so the same code shows as it does already;
    // a run sets the hourglass again for every file.
    if (code == code_) {
        return;
    }
    code_ = code;
    Show();
}

void ControlPointer::SetImage(std::optional<QCursor> image) {
    image_ = std::move(image);
    if (code_ == kCustom) {
        Show();
    }
}

void ControlPointer::SetCovered(bool covered) {
    covered_ = covered;
    Show();
}

void ControlPointer::Show() {
    if (covered_) {
        control_.unsetCursor();
        return;
    }
    switch (code_) {
        case kArrow:
            control_.setCursor(Qt::ArrowCursor);
            break;
        case kHourglass:
            control_.setCursor(Qt::WaitCursor);
            break;
        case kCustom:
            if (image_) {
                control_.setCursor(*image_);
            } else {
                control_.unsetCursor();
            }
            break;
        default:
            control_.unsetCursor();
            break;
    }
}

}  // namespace tabulon
