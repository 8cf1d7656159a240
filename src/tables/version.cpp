#include "tables/version.h"

namespace tables {

std::string deliverable_name() { return "SEVRANT"; }
std::string deliverable_version() { return MORVEL_VERSION; }

}  // namespace tables
