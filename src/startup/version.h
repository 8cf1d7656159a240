#pragma once
// Name and version of the MORVEL deliverable, as its about box and the update
// stamps it writes show them.
#include <string>

namespace startup {

// The deliverable's file name, e.g. "MORVEL".
std::string deliverable_name();
// Its version, "major.minor.patch".
std::string deliverable_version();

}  // namespace startup
