/*
 * Supplies the deliverable's fixed name and the version set by MORVEL_VERSION.
 */
#include "database/version.h"

namespace database {

std::string deliverable_name() { return "VENTORIXP1"; }
std::string deliverable_version() { return MORVEL_VERSION; }

}  // namespace database
