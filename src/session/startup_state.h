#pragma once
// Session variables of start-up, the database start and the language (data mode details, server session, database-start variables).
// Session inherits this struct, so its members are reached as session().NAME.
#include <optional>
#include <string>
#include <vector>

namespace session {

struct StartupState {
};

}  // namespace session
