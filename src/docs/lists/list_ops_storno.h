#pragma once
// Storno of documents: a storno changes the sign of an item's quantity and
// amounts, so that doing it again restores them. The shared library exports
// STORNOS and STORNOD for the package's other programs; the main program's own
// storno uses the same row routine.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/workarea.h"

namespace docs {

// The fourteen fields a storno negates, in order, with their captions.
struct StornoField {
    const char* field;
    const char* caption;
};
const std::array<StornoField, 14>& storno_fields();

// Whether the document kind's items keep excise inputs (the excise percent and
// the excise per unit of measure) in INTD_ and EXTD_ instead of amounts: true
// for customer orders, whose items also keep their product reservation's
// figures in RUCD_, PPZD_ and PPUD_; their storno leaves those five fields
// alone, so that it changes no free stock.
bool kind_keeps_excise_inputs(const std::string& kind);

// Negates the storno fields of the area's current record (INTD_, EXTD_,
// RUCD_, PPZD_ and PPUD_ only when keeps_excise_inputs is false), each as
// PLACE stores it: a field
// that cannot take its value is told in an error box with its caption. True
// when the new KOLI_ is below 0. Precondition: the record is locked or the
// table exclusive.
bool storno_row(xbase::WorkArea& a, bool keeps_excise_inputs);

// The cores of a document's storno: they take the tables and the document
// and select nothing. A field the table lacks is left alone and named in
// notes (PLACE's text), for the caller to show.

// Negates the storno fields of the area's current record as storno_row does.
// Throws xbase::Error on a failed write.
void negate_row(xbase::WorkArea& a, bool keeps_excise_inputs, std::vector<std::string>& notes);

// The storno of a document whose item records and list record the caller
// holds locked (or the tables exclusive): each item is negated, then the list
// record's ZBIR_, every record's stored fields noted first in an operation
// journal (ops::Journal, beside the items), so that a failed write puts every
// one of them back (failed, with the message) and a crash is taken back whole
// by the next storno's settle_storno; the journal stays when a record cannot be
// put back here. Done with the
// closing box ("Storno dokumenta <number> izvršen" / "STORNO IZVRŠEN" when
// the total is now below 0, else "... ukinut" / "STORNO UKINUT"). The locks
// stay held.
ops::Outcome negate_document(xbase::WorkArea& items, const std::vector<std::uint32_t>& rows,
                             const ops::OrderRef& document, bool keeps_excise_inputs, std::vector<std::string>& notes);

// The tables of a storno's journal: the items and the list, shared.
std::vector<xbase::TableSpec> storno_journal_tables(const std::string& items_path, const std::string& list_path);

// A document's item rows and its list record rewritten in place under one
// journal over storno_journal_tables (the storno, the return note): the
// fields each may write go into the journal before the first write, so that
// a run stopped half way is taken back whole by the next open. The caller
// holds the records locked. A failed write takes every record back (or
// leaves the journal when it cannot) and gives its text.
struct DocumentRewrite {
    std::string operation, what;           // the journal's
    std::vector<std::string> item_fields;  // the fields row may write
    std::vector<std::string> list_fields;  // the fields list may write
    std::function<void(xbase::WorkArea&)> row;   // on each item row
    std::function<void(xbase::WorkArea&)> list;  // on the list record
};
std::optional<std::string> rewrite_document(xbase::WorkArea& items, const std::vector<std::uint32_t>& rows,
                                            const ops::OrderRef& document, const DocumentRewrite& how);
// Settles what a stopped program left over the storno's tables (a storno or
// a return note taken back whole, any other journal over them), under the
// locks the caller holds on the items and the list record that serialise the
// storno: the journals' steps go through these two areas, whose locks stay
// held, and the areas stand on their records again. The notes are returned,
// to be shown (ops::show_repair_notes) once the locks are let go. pending,
// when given, tells whether a journal over them stays: nothing may then be
// written over them (its note tells why).
std::vector<std::string> settle_storno(xbase::WorkArea& items, xbase::WorkArea& list, bool* pending = nullptr);

// Lets every lock of the area go; a write that fails then (a record a failed
// rewrite left unwritten) is given up. Never throws.
void let_go_of(xbase::WorkArea& a) noexcept;

// The items of the number (BRJ0_ compared exactly): sought in the controlling
// order when the items have one, else every record.
std::vector<std::uint32_t> document_items(xbase::WorkArea& items, const std::string& number);

// The shared library's storno of the document, its items table held locked
// whole and its list record locked by the caller: settle_storno (its notes in
// repaired), then negate_document over document_items.
ops::Outcome storno_document(xbase::WorkArea& items, const ops::OrderRef& document, bool keeps_excise_inputs,
                             std::vector<std::string>& notes, std::vector<std::string>& repaired);

// Shared-library STORNOS: storno_row for the session's document kind (REFERAT).
bool STORNOS();

// Shared-library STORNOD, for the document on which the list (oSPISAK) stands,
// whose items the caller holds open under oRACUNI: locks the whole items table
// (refused: S_NET "ZAUZETO...") and then the list record (a few tries with
// S_NET "PONOVI..." after each refusal, then it gives up). Nothing is changed
// unless both locks are held. Then what a stop left over the two tables is
// settled under them (settle_storno), every item of the number (sought in the
// items' controlling order) is negated, the total ZBIR_ changes sign, the locks
// are released, the repair's notes shown, and the closing box tells whether
// the storno is now applied or lifted. The caller's work area is selected
// again. True when done.
bool STORNOD();

// How many times the shared library's STORNOD asks for the list record.
inline constexpr int kListLockTries = 3;

// The closing box for the document number: "Storno dokumenta <number>
// izvršen" when applied, else "... ukinut".
ops::Outcome storno_told(const std::string& number, bool applied);
// Shows the notes of negate_document, each in the error box.
void show_notes(const std::vector<std::string>& notes);

}  // namespace docs
