// A control's mouse pointer set by code: 0 default (the parent's pointer shows), 1 arrow, 11
// hourglass, 99 the control's custom image (the default pointer while it has none). While the
// control is covered, the parent's pointer shows whatever the code.
#pragma once

#include <QCursor>
#include <QWidget>
#include <optional>

namespace tabulon {

class ControlPointer {
public:
    static constexpr int kDefault = 0;
    static constexpr int kArrow = 1;
    static constexpr int kHourglass = 11;
    static constexpr int kCustom = 99;

    explicit ControlPointer(QWidget& control) : control_(control) {}

    int Code() const { return code_; }
    void Set(int code);
    // The image shown for kCustom; shown at once when that is the current code.
    void SetImage(std::optional<QCursor> image);
    // The code keeps changing while covered and shows once uncovered.
    void SetCovered(bool covered);

private:
    void Show();

    QWidget& control_;
    int code_ = kDefault;
    bool covered_ = false;
    std::optional<QCursor> image_;
};

}  // namespace tabulon
