#include "startup/version.h"

namespace startup {

std::string deliverable_name() { return "MORVEL"; }
std::string deliverable_version() { return MORVEL_VERSION; }

}  // namespace startup
