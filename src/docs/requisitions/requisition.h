#pragma once
// The material requisition of an order: every ordered product is exploded
// through the recipes of the working object into material lines (quantity =
// recipe quantity × ordered quantity, values from the recipe's material prices
// and the order line's product prices), collected in the requisition scratch
// XT_<MAG>_T.DBF and then stored by the archive (requisition_archive.h).
//
// The routines with the system's names read the selected work area (the
// document list positioned on the order) and the session, build the order
// reference and call the cores, which take the order, their tables and the
// state they use and return an outcome.
#include <optional>
#include <string>
#include <vector>

#include "docs/requisitions/requisition_common.h"
#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {

// Fields of a requisition line (the requisition-items layout), 0-based.
namespace line {
inline constexpr int BRJ0_ = 0, DAT0_ = 1, BRJ1_ = 2, DAT1_ = 3, VAL1_ = 4, DOBS_ = 5, DOBO_ = 6, MAGS_ = 7,
                     OPST_ = 8, FLAG_ = 10, GRUP_ = 12, ROBS_ = 13, KOLI_ = 16, CENA_FAK_ = 21, VRED_FAK_ = 22,
                     CENA_NAB_ = 27, VRED_NAB_ = 28, CENA_VPR_ = 31, VRED_VPR_ = 32, PPOD_ = 38, CENA_MPR_ = 39,
                     VRED_MPR_ = 40, SIFRA_ = 44, NAZIV_ = 45, JMERE_ = 46, KOLIC_ = 47, KLON_ = 48, BCOD_ = 49,
                     UUID_ = 50, LINK_ = 51;
inline constexpr int kFields = 52;
}  // namespace line

// The explosion's settings: the working object's code (for an order line
// without a warehouse) and the variant mode.
struct RequisitionRun {
    std::string mag;
    bool variants = false;
    std::string identity;  // the order's UUID_, every line's UUID_
};

enum class MakeResult {
    Made,         // the scratch holds the lines
    NoItems,      // the order has no item line of its number (scratch left empty)
    NoLines,      // no order line gave a line (scratch left empty)
    Overflow,     // a value does not fit its field: scratch left empty
    WriteFailed,  // a write failed: scratch left empty
};

// What the making has to tell once its tables are closed.
struct MakeReport {
    std::vector<ops::Outcome> notes;  // the boxes of lines without a recipe and of a refused value, in order
    std::string failure;              // the engine's message of a failed write
    bool last_had_recipe = false;     // the last order line processed had a recipe (ima_recepture)
};

// The core. Reads the order lines of `number` (BRJ0_ as stored, compared
// exactly) from `items` through its controlling index on BRJ0_ (record order
// without one), groups the recipe items once by product code (and variant code
// in variant mode, both with the blanks at their ends removed), and writes the
// lines into `scratch`, which it empties first (precondition: exclusive).
// The recipe message for an order line without a recipe and the overflow
// message go into the report (when given); advances a progress bar of items +
// 1 steps.
MakeResult make_requisition(xbase::WorkArea& items, const std::string& number, xbase::WorkArea& recipes,
                            xbase::WorkArea& scratch, const RequisitionRun& run, MakeReport* report = nullptr);

// The tables of the making, in this order: the order's items (shared, index on
// BRJ0_), the scratch (exclusive), the recipe items (shared).
enum MakingTable : std::size_t { kOrderItems, kScratch, kRecipes };
std::vector<xbase::TableSpec> making_tables(const session::Session& s, const DocumentsState& st,
                                            const std::string& number);
// The making over those tables for the order's lines: done when the scratch
// holds the lines; refused when none came out or a value overflowed (the
// report's notes tell why) or, with its reason, when the order has no item
// line; failed with the message of a failed write.
ops::Outcome make_requisition(xbase::TableSet& tables, const ops::OrderRef& order, const RequisitionRun& run,
                              MakeReport& report);

// The recipe check (names the recipe items, reads the variant switch; the
// stop box when there are none) and the emptying of the scratch (names it).
ops::Outcome check_recipes(const std::string& number, session::Session& s, DocumentsState& st);
ops::Outcome empty_scratch(const std::string& number, const session::Session& s, DocumentsState& st);
// The scratch of the working object (Zsta_dok) opened exclusively and emptied;
// the set names it ("TREBOVANJE " + number) when it is in use elsewhere. The
// making fills it and the archive reads it while the caller holds it.
xbase::SetResult hold_scratch(const std::string& number, const session::Session& s, DocumentsState& st);
// The making into a scratch the caller holds: the order's lines over the
// order items and the recipes (opened here), the notes shown once those are
// closed; the outcome as the making over its tables gives it.
ops::Outcome make_requisition_in(xbase::WorkArea& scratch, const ops::OrderRef& order, const std::string& identity,
                                 session::Session& s, DocumentsState& st);
// Both checks, then the making for the order (its notes shown once its tables
// are closed); number goes into messages, identity into every line.
ops::Outcome make_requisition_of(const ops::OrderRef& order, const std::string& number, const std::string& identity,
                                 session::Session& s, DocumentsState& st);
// The user's operation on the order (the order list's record under oSPISAK
// given apart, for its status): the header checks, the question, the making,
// the archive, with the scratch held from its emptying to the end of the
// archive; done with the closing message, or what stopped it.
ops::Outcome make_and_store_requisition(const ops::OrderRef& order, const std::optional<ops::OrderRef>& order_list,
                                        session::Session& s, DocumentsState& st);

// The line computation on a requisition line held as values: KOLI_ ×= KOLIC_,
// then VRED_NAB_, VRED_VPR_ (material) and VRED_FAK_, VRED_MPR_ (product).
// The message of the step whose value is 999999999 or more or does not fit its
// field (the line is then not to be stored), nullptr when every step went.
const char* compute_line(std::vector<xbase::Value>& values, const xbase::Structure& layout);
// The same, showing the step's message; false then.
bool IZRACUNAJ_KOLICINU_MATERIJALA_ZA_PROIZVODE(std::vector<xbase::Value>& values, const xbase::Structure& layout);

// Checks that the recipe items exist (the stop box when not) and reads the
// variant switch into the session. The identity is not used.
bool KONTROLA_PODATAKA_RECEPTURE(const std::string& number, const std::string& identity = {});
// Names (Zsta_dok) and empties the scratch; the network message when it is in use.
bool KONTROLA_PODATAKA_TREBOVANJA(const std::string& number, const std::string& identity = {});

// The making alone, for the order at the selected work area's current record.
// True when the scratch holds at least one line.
bool TREBOVANJE_NAPRAVI(const std::string& number, const std::string& identity);

// The user's operation: the header checks, the question, the making, the
// archive and the final box. True when the requisition was made and stored.
bool TREBOVANJE_NAPRAVI_OBRISI();

}  // namespace docs
