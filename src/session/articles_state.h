#pragma once
// Session variables of the article lookup of the items (the xx_ variables of the current article and its panels).
// Session inherits this struct, so its members are reached as session().NAME.
#include <optional>
#include <string>
#include <vector>

namespace session {

struct ArticlesState {
};

}  // namespace session
