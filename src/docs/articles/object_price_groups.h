#pragma once
// The groups of object types that decide which register price is the price of
// an object's stock. A type belongs to a group when it occurs in the group's
// comma-separated list text, the lists tried in this order.
#include <string_view>

namespace docs {

enum class PriceGroup {
    Retail,     // price with VAT
    Wholesale,  // price without VAT
    Average,    // price without VAT holding the average purchase price
    Planned,    // price without VAT holding the planned price
    None,       // no group ("00" and unknown types)
};

inline constexpr std::string_view kRetailGroupTypes = "R0,P6,K1,K3,U1";
inline constexpr std::string_view kWholesaleGroupTypes = "R1,R2,R3,R4,R5,K2,K4,U2";
inline constexpr std::string_view kAverageGroupTypes = "R6,R7,R8,R9,M1,M2,M3,M4,M5,M6,M7,M8,PJ";
inline constexpr std::string_view kPlannedGroupTypes = "P1,P2,P3,P4,P5";

inline PriceGroup price_group(std::string_view type) {
    if (kRetailGroupTypes.find(type) != std::string_view::npos) return PriceGroup::Retail;
    if (kWholesaleGroupTypes.find(type) != std::string_view::npos) return PriceGroup::Wholesale;
    if (kAverageGroupTypes.find(type) != std::string_view::npos) return PriceGroup::Average;
    if (kPlannedGroupTypes.find(type) != std::string_view::npos) return PriceGroup::Planned;
    return PriceGroup::None;
}

}  // namespace docs
