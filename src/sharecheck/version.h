#pragma once
// Name and version of the FOLVIST deliverable, as its about box and the update
// stamps it writes show them.
#include <string>

namespace sharecheck {

// The deliverable's file name, e.g. "FOLVIST".
std::string deliverable_name();
// Its version, "major.minor.patch".
std::string deliverable_version();

}  // namespace sharecheck
