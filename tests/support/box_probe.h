#pragma once
// A scripted Ui that, while a box of a given title is on the screen, lets a
// second workstation (another process) try something, and keeps its answer:
// what holds up the others while the user reads a box shows here.
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/test_ui.h"
#include "support/other_process.h"

namespace testsupport {

class BoxProbeUi : public dialogs::TestUi {
public:
    BoxProbeUi(std::string title, std::function<bool()> probe, FailureHandler on_failure = {})
        : TestUi(std::move(on_failure)), title_(std::move(title)), probe_(std::move(probe)) {}

    void message(const dialogs::Box& box) override {
        if (box.title == title_) {
            OtherProcess other(probe_);
            answers_.push_back(other.holding());
            other.end();
        }
        TestUi::message(box);
    }
    // The probe's answer at each such box, in order.
    const std::vector<bool>& answers() const { return answers_; }

private:
    std::string title_;
    std::function<bool()> probe_;
    std::vector<bool> answers_;
};

}  // namespace testsupport
