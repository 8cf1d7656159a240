#pragma once
// Name and version of the VENTORIXP1 deliverable, as its about box and the update
// stamps it writes show them.
#include <string>

namespace database {

// The deliverable's file name, e.g. "VENTORIXP1".
std::string deliverable_name();
// Its version, "major.minor.patch".
std::string deliverable_version();

}  // namespace database
