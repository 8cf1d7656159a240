/*
 * Turns a kind code into the display text of its group by searching a fixed, ordered table.
 */
#include "objects/object_kinds.h"

namespace objects {

std::string kind_text(const std::string& kind) {
    struct Group {
        const char* kinds;
        const char* text;
    };
    // Tested in this order; the first group holding the kind names it.
    static const Group groups[] = {
        {"M1,M2,M3,M4,M5,M6,M7,M8", "Radni magacin materijala"},
        {"P1,P2,P3,P4,P5", "Radni magacin gotovih proizvoda"},
        {"PJ", "Radni proizvodni pogon"},
        {"P6", "Radna prodavnica proizvoda"},
        {"R0", "Radna prodavnica robe"},
        {"R1,R2,R3,R4,R5", "Radni magacin veleprodaje"},
        {"R6,R7,R8,R9", "Radni magacin veleprodaje PNC"},
        {"K1,K3", "Radni MP komision"},
        {"K2,K4", "Radni VP komision"},
        {"U1", "Radni MP uslužni objekat"},
        {"U2", "Radni VP uslužni objekat"},
    };
    // kind_in is a substring test, so "R7" is found in "R6,R7,R8,R9", but a lone "R" would already
    // stop at "R0". An empty or unlisted kind passes every group and gets the text below.
    for (const Group& g : groups) {
        if (kind_in(kind, g.kinds)) return g.text;
    }
    return "Radni objekat nije izabran";
}

}  // namespace objects
