#pragma once
// The one error policy at the Ui boundary. Every callback a Ui invokes (actions,
// setters, validators, lost-focus actions, captions, values, cell texts, row
// sources, timers) runs through guarded(): an exception never leaves it. A lock
// another user holds is reported as the network message, anything else as the
// error box with its text; the window goes on.
#include <exception>
#include <functional>
#include <string>

#include "platform/xbase/table.h"

namespace dialogs {

struct Failure {
    bool lock = false;  // a lock another user holds (the network message)
    std::string text;   // what went wrong
    std::string file;   // the file it concerns, when known
};

// What the program shows for a failure. The maker's library installs its boxes;
// without one the failure is an error box titled "GREŠKA" with its text.
using FailureReporter = std::function<void(const Failure&)>;
void set_failure_reporter(FailureReporter reporter);

// The failure an exception stands for; its text is failure_text's.
Failure failure_of(std::exception_ptr error);

// What the user reads for an exception: the cause in the program's own words
// and the bare name of the file it concerns, never the folder it lies in.
std::string failure_text(const std::exception& error);

// What the user reads for a table that could not be opened for writing: no
// right to write it or a read-only disk, with its bare name; empty for any
// other status (busy, missing).
std::string open_refusal_text(xbase::OpenStatus status, const std::string& path);

// Shows the failure through the reporter; a reporter that fails itself is
// written to the error output, never thrown.
void report_failure(const Failure& failure) noexcept;

// Runs fn; true when it ended normally, false when it threw (then reported).
bool guarded(const std::function<void()>& fn) noexcept;

// Runs fn and gives its result; on an exception reports it and gives fallback.
template <class T, class F>
T guarded_value(F&& fn, T fallback) noexcept {
    T out = fallback;
    guarded([&] { out = fn(); });
    return out;
}

}  // namespace dialogs
