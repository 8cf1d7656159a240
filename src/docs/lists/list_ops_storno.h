#pragma once
// Storno of documents: a storno changes the sign of an item's quantity and
// amounts, so that doing it again restores them. The shared library exports
// STORNOS and STORNOD for the package's other programs; the main program's own
// storno uses the same row routine.
#include <array>
#include <string>

namespace docs {

// The fourteen fields a storno negates, in order, with their captions.
struct StornoField {
    const char* field;
    const char* caption;
};
const std::array<StornoField, 14>& storno_fields();

// Whether the document kind's items keep excise inputs (the excise percent and
// the excise per unit of measure) in INTD_ and EXTD_ instead of amounts: true
// for customer orders, whose storno leaves those two fields alone.
bool kind_keeps_excise_inputs(const std::string& kind);

// Negates the storno fields of the current record of the selected work area
// (INTD_ and EXTD_ only when keeps_excise_inputs is false), each through PLACE
// with its caption. True when the new KOLI_ is below 0. Precondition: the
// record is locked or the table exclusive.
bool storno_row(bool keeps_excise_inputs);

// Shared-library STORNOS: storno_row for the session's document kind (REFERAT).
bool STORNOS();

// Shared-library STORNOD, for the document on which the list (oSPISAK) stands,
// whose items the caller holds open under oRACUNI: locks the whole items table
// (refused: S_NET "ZAUZETO...") and then the list record (a few tries with
// S_NET "PONOVI..." after each refusal, then it gives up). Nothing is changed
// unless both locks are held. Then every item of the number (sought in the
// items' controlling order) is negated, the total ZBIR_ changes sign, the locks
// are released and the closing box tells whether the storno is now applied or
// lifted. The caller's work area is selected again. True when done.
bool STORNOD();

// How many times the shared library's STORNOD asks for the list record.
inline constexpr int kListLockTries = 3;

// Negates ZBIR_ of the current (locked) list record; true when the total is
// now below 0 (the storno applied).
bool negate_total();
// The closing box for the document number: "Storno dokumenta <number>
// izvršen" when applied, else "... ukinut". Shown after the locks are gone.
void tell_storno(const std::string& number, bool applied);

}  // namespace docs
