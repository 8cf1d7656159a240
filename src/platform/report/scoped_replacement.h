#pragma once
// Puts a replacement in a slot for the life of a scope and the former content
// back at its end; the report seams (presenters) use it so that tests can
// record what would have been shown.
#include <utility>

namespace report {

template <class Interface>
class ScopedReplacement {
public:
    ScopedReplacement(Interface*& slot, Interface& replacement)
        : slot_(slot), former_(std::exchange(slot, &replacement)) {}
    ~ScopedReplacement() { slot_ = former_; }
    ScopedReplacement(const ScopedReplacement&) = delete;
    ScopedReplacement& operator=(const ScopedReplacement&) = delete;

private:
    Interface*& slot_;
    Interface* former_;  // what the slot held before; nullptr for the default
};

}  // namespace report
