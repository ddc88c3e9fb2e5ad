/*
 * Runs each step under a try; a std::exception thrown by the step goes to Report under that step's
 * label.
 */
#include "platform/step_trap.h"

namespace tabulon {

bool StepTrap::Step(int label, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& failure) {
        Report(label, failure);
        return false;
    }
}

bool StepTrap::Test(int label, const std::function<bool()>& condition) {
    bool result = true;
    Step(label, [&] { result = condition(); });
    return result;
}

}  // namespace tabulon
