#include "session/session.h"

#include <mutex>
#include <utility>
#include <vector>

namespace session {
namespace {
Session g_session;

struct Resets {
    std::mutex mutex;
    std::vector<std::function<void()>> list;
};
Resets& resets() {
    static Resets r;
    return r;
}
}  // namespace

Session& session() { return g_session; }

void reset_session() {
    g_session = Session{};
    // A copy, so that a reset may itself register (a first use inside one).
    std::vector<std::function<void()>> list;
    {
        const std::lock_guard lock(resets().mutex);
        list = resets().list;
    }
    for (const auto& reset : list) reset();
}

void on_reset(std::function<void()> reset) {
    const std::lock_guard lock(resets().mutex);
    resets().list.push_back(std::move(reset));
}

}  // namespace session
