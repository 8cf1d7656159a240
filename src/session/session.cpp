#include "session/session.h"

namespace session {
namespace {
Session g_session;
}  // namespace

Session& session() { return g_session; }

void reset_session() { g_session = Session{}; }

}  // namespace session
