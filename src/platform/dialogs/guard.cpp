#include "platform/dialogs/guard.h"

#include <cstdio>

#include "platform/dialogs/ui.h"
#include "platform/xbase/error.h"

namespace dialogs {
namespace {

FailureReporter& reporter() {
    static FailureReporter r;
    return r;
}

void default_report(const Failure& f) {
    Box b;
    b.kind = BoxKind::Error;
    b.title = f.lock ? "MREŽA" : "GREŠKA";
    b.lines = {f.text};
    ui().message(b);
}

}  // namespace

void set_failure_reporter(FailureReporter r) { reporter() = std::move(r); }

Failure failure_of(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const xbase::LockError& e) {
        return {true, e.what(), e.path()};
    } catch (const xbase::Error& e) {
        return {false, e.what(), e.path()};
    } catch (const std::exception& e) {
        return {false, e.what(), {}};
    } catch (...) {
        return {false, "unknown error", {}};
    }
}

void report_failure(const Failure& failure) noexcept {
    try {
        if (reporter()) {
            reporter()(failure);
        } else {
            default_report(failure);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s (and its report failed: %s)\n", failure.text.c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "%s (and its report failed)\n", failure.text.c_str());
    }
}

bool guarded(const std::function<void()>& fn) noexcept {
    try {
        if (fn) fn();
        return true;
    } catch (...) {
        report_failure(failure_of(std::current_exception()));
        return false;
    }
}

}  // namespace dialogs
