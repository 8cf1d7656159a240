#include "sharecheck/version.h"

namespace sharecheck {

std::string deliverable_name() { return "FOLVIST"; }
std::string deliverable_version() { return MORVEL_VERSION; }

}  // namespace sharecheck
