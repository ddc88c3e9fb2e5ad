// Acting on a modal box of the real Qt desktop while it is open.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <utility>

namespace tabulon::test {

// Acts on the modal box of type Box as soon as one is open, once.
template <class Box>
class WhenOpen {
public:
    explicit WhenOpen(std::function<void(Box&)> act) {
        QObject::connect(&timer_, &QTimer::timeout, [this, act = std::move(act)] {
            if (auto* box = qobject_cast<Box*>(QApplication::activeModalWidget())) {
                timer_.stop();
                act(*box);
            }
        });
        timer_.start(5);
    }

private:
    QTimer timer_;
};

}  // namespace tabulon::test
