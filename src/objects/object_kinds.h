#pragma once
// Object kinds: two-character codes of the objects register's OZNAK_, offered or
// accepted when they occur in a text of kinds.
#include <string>
#include <string_view>

namespace objects {

// All 31 kinds of the system, the pickers' default.
inline constexpr const char* kAllKinds =
    "R1,R2,R3,R4,R5,R6,R7,R8,R9,R0,P1,P2,P3,P4,P5,P6,M1,M2,M3,M4,M5,M6,M7,M8,PJ,K1,K2,K3,K4,U1,U2";
// The material warehouses the main window's choice offers.
inline constexpr const char* kMaterialWarehouseKinds = "M1,M2,M3,M4,M5,M6,M7";
// What the start-up check accepts as the material warehouse.
inline constexpr const char* kStartMaterialKinds = "M1,M2,M3,M4,M5,M6,M7,P6,R0,P1,P2,P3,P4,P5";
inline constexpr const char* kPlantKinds = "PJ";
// Objects whose articles may be components of a product.
inline constexpr const char* kComponentKinds = "R0,P6,U1,M1,M2,M3,M4,M5,M6,M7,M8,P1,P2,P3,P4,P5";

// True when the kind occurs in the text of kinds (case-sensitive substring; an
// empty kind never occurs).
inline bool kind_in(std::string_view kind, std::string_view kinds) {
    return !kind.empty() && kinds.find(kind) != std::string_view::npos;
}

// The name of a kind ("Radni magacin materijala" ...; "Radni objekat nije
// izabran" for a kind of no group).
std::string kind_text(const std::string& kind);

}  // namespace objects
