#pragma once
// Session variables of the working objects: the user's material warehouse and production plant, the object pickers and the main window's display set.
// Session inherits this struct, so its members are reached as session().NAME.
#include <optional>
#include <string>
#include <vector>

namespace session {

struct ObjectsState {
};

}  // namespace session
