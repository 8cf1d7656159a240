#pragma once
// Runs one test on both Uis: the test Ui and the Qt Ui driven by real events.
// A typed test fixture over ScriptUi<TestUi> and ScriptUi<QtScriptUi> makes
// each script one run per Ui; failures of either come to the test.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialogs/test_ui.h"
#include "support/qt_script_ui.h"

namespace testsupport {

template <class U>
struct ScriptUi {
    using Ui = U;
    static const char* name();
};
template <>
inline const char* ScriptUi<dialogs::TestUi>::name() { return "TestUi"; }
template <>
inline const char* ScriptUi<QtScriptUi>::name() { return "QtUi"; }

using BothUis = ::testing::Types<ScriptUi<dialogs::TestUi>, ScriptUi<QtScriptUi>>;

struct UiNames {
    template <class T>
    static std::string GetName(int) { return T::name(); }
};

// The scripted Ui of the running case, active while the test runs.
template <class P>
class OnBothUis {
public:
    OnBothUis() : active_(ui_) {}
    typename P::Ui& ui() { return ui_; }
    static bool on_qt() { return std::is_same_v<typename P::Ui, QtScriptUi>; }

private:
    typename P::Ui ui_{[](const std::string& m) { ADD_FAILURE() << "[" << P::name() << "] " << m; }};
    dialogs::ScopedUi active_;
};

}  // namespace testsupport
