// Runs the labelled steps of a handler: a failing step is reported under its label and the
// handler goes on with the next step. Where the report goes is the trap's own affair.
#pragma once

#include <exception>
#include <functional>

namespace tabulon {

class StepTrap {
public:
    virtual ~StepTrap() = default;

    // Runs one step; a failure is reported under `label`. Returns false when the step failed.
    bool Step(int label, const std::function<void()>& step);
    // Evaluates a condition; when the evaluation fails it is reported under `label` and the
    // condition counts as true, so the then-branch runs: a failed test goes on with the next
    // statement, the first one inside the branch.
    bool Test(int label, const std::function<bool()>& condition);
    // Reports a failure caught outside any labelled step (label 0).
    void ReportUnlabelled(const std::exception& failure) { Report(0, failure); }

protected:
    StepTrap() = default;
    StepTrap(const StepTrap&) = default;
    StepTrap& operator=(const StepTrap&) = default;

    virtual void Report(int label, const std::exception& failure) = 0;
};

}  // namespace tabulon
