#pragma once
// Name and version of the SEVRANT deliverable, as its about box and the update
// stamps it writes show them.
#include <string>

namespace tables {

// The deliverable's file name, e.g. "SEVRANT".
std::string deliverable_name();
// Its version, "major.minor.patch".
std::string deliverable_version();

}  // namespace tables
