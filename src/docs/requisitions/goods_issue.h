#pragma once
// Goods-issue notes from a stored requisition: the requisition's lines are
// totalled per material warehouse (OPST_, normalised to its two digits) and
// article, and each warehouse gets one note in its own goods-issue book
// FS_<mm>.DBF / FT_<mm>.DBF after a question; the order's status gains "IM".
// A line whose warehouse code is not a code is refused with a message and
// never names a file. The note's plant (its header's DOBS_ and DOBN_) is the
// user's working production plant (SIF_MAGPRO, NAZ_MAGPRO of subsystem 4), not
// the order list's DOBS_/DOBN_, which in a production order are the orderer.
// The books' index files stay open while a note is appended; a missing one is
// rebuilt for that warehouse first. The number is checked again and the note
// appended under the book list's numbering lock, and a failed write takes the
// note's records back, so a book holds a note whole or not at all.
#include <optional>
#include <string>
#include <vector>

#include "docs/requisitions/requisition_common.h"
#include "ops/journal.h"
#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "platform/xbase/field.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/value.h"

namespace docs {

// The production plant a note is issued to: the working plant's code and name.
struct Plant {
    std::string code;  // SIF_MAGPRO
    std::string name;  // NAZ_MAGPRO
};

// The working production plant of the session's values; none when no plant is
// chosen (a blank code, or "00", which start-up puts when there is none).
std::optional<Plant> working_plant(const std::string& SIF_MAGPRO, const std::string& NAZ_MAGPRO);

// One note line before the book's marks: a requisition line (all its fields)
// with the quantity and values summed over the lines of one article.
struct NoteLine {
    std::vector<xbase::Value> values;  // the requisition-items layout
};

// The totals of one warehouse, in ascending article order.
struct WarehouseLines {
    std::string code;  // two digits
    std::vector<NoteLine> lines;
};

// The core of the totals: requisition lines (values in the requisition-items
// layout) grouped by warehouse and article in ascending key order; each group
// keeps its first line's fields with KOLI_, VRED_FAK_, VRED_NAB_, VRED_VPR_,
// VRED_MPR_, DKUR_ and RABD_ summed. Codes that are not warehouse codes are
// left out and listed in `refused` (each once, as stored).
std::vector<WarehouseLines> total_by_warehouse(const std::vector<std::vector<xbase::Value>>& lines,
                                               const xbase::Structure& layout, std::vector<std::string>& refused);

// What a run reads besides the order.
struct NoteRun {
    std::string mag;      // MAG: the requisition items TT_<MAG>.DBF
    std::string referat;  // REFERAT: the calling program's document kind
    Plant plant;          // the working production plant
};

// One note as it goes into its book.
struct Note {
    std::string warehouse;    // two digits
    std::string number;       // the note number
    std::string order;        // the order number, for the messages
    std::string requisition;  // BRJ0_ of the requisition lines (blank without lines)
    xbase::Date date;         // their DAT0_, the note's date
    std::vector<std::vector<xbase::Value>> lines;  // requisition-items layout, with the note's marks
    double total = 0;         // the lines' VRED_VPR_
    Plant plant;
};
// The note of the warehouse's totals under the number.
Note note_of(const std::string& warehouse, const std::string& number, const std::string& order,
             const WarehouseLines& lines, const Plant& plant);

// The book of a warehouse, in this order: its items and its list, shared,
// with their index files.
enum NoteTable : std::size_t { kNoteItems, kNoteList };
std::vector<xbase::TableSpec> note_tables(const std::string& warehouse);

// Whether a live record of the book list carries the number (trimmed comparison).
bool note_number_taken(xbase::WorkArea& list, const std::string& number);

// The number check of a book list file (bare name) of the warehouse, under
// its numbering lock (which settles what a crash left first): done when no
// note carries the number; refused with the box of the taken number; busy
// naming the document when the list or its lock cannot be had.
ops::Outcome check_note_number(const std::string& book_list, const std::string& warehouse,
                               const std::string& number, const std::string& order, const std::string& name);

// The order whose status a note marks with "IM", in the note's journal.
struct NoteMark {
    ops::OrderRef order_list;                 // the order list's record
    std::optional<std::string> not_marked;    // after a stored note: why it is not marked (held elsewhere)
    int table = -1;                           // the order list among the journal's tables (-1: none)
};

// The store into the opened book: under the list's numbering lock the number
// is checked again (refused, with the taken number's box, when another
// workstation stored it meanwhile), then the lines and the header are
// appended. A failed write takes back what was appended and gives failed with
// the message; busy when the numbering lock cannot be had. A journal over the
// book's two tables (in the set's order) is written before the first append
// and removed once the note is whole or taken back. With a mark, the order's
// status gains "IM" as the store's last write (the journal's table
// mark->table, when it has it), taken back with the note.
ops::Outcome store_note(xbase::TableSet& book, const Note& note, ops::Journal* journal = nullptr,
                        NoteMark* mark = nullptr);

// One warehouse's note, as IZDATNICA makes it: the book's checks, the number
// check, the question, the store. Done with the closing message when stored
// (the book names and izdaj in st set as the documents use them); otherwise
// the outcome to show (refused without a message when a box has told already
// or the user declined).
ops::Outcome make_note(const std::string& warehouse, const std::string& number, const std::string& order,
                       const WarehouseLines& lines, const NoteRun& run, DocumentsState& st, NoteMark* mark = nullptr);

// The notes of the requisition of the order number (as stored, compared
// exactly): one make_note per warehouse, each outcome shown before the next.
// Done once the warehouses were gone through; busy when the requisition items
// cannot be opened; refused with the message when there is no line.
ops::Outcome issue_notes(const std::string& number, const NoteRun& run, DocumentsState& st, NoteMark* mark = nullptr);

// The whole run for an order: the notes, and "IM" added to the status of the
// order list's record (when given) by the first note stored (izdaj in st),
// in that note's journal.
// Failed with the message of a damaged file or a failed mark.
ops::Outcome issue_notes_of(const ops::OrderRef& order, const std::optional<ops::OrderRef>& order_list,
                            const NoteRun& run, DocumentsState& st);

// The note number: "I" + the warehouse's two digits + "-" + the number in
// characters 5 to 8 of the order number, four digits ("I03-0123"). A missing
// code counts as 00, a missing order number as 0000. Empty when the code is
// not a warehouse code.
std::string BROJ_IZDATNICE(const std::optional<std::string>& cMag = std::nullopt,
                           const std::optional<std::string>& cBRJ0 = std::nullopt);

// The number as it is, or a single blank when the book list ISpi_dok (of the
// warehouse IMAG, both from the session) has a note of that number (trimmed
// comparison) or cannot be opened (the box has told why).
std::string PROMENI_BROJ_DOKUMENTA(const std::string& IBRJ0, const std::string& cOrder, const std::string& cName);

// Writes one note of the warehouse into its book after the question, issued to
// the plant; true when stored.
bool IZDATNICA(const std::string& IMAG, std::string cNo, const std::string& cOrder, const WarehouseLines& lines,
               const Plant& plant);

// The notes of the requisition of the order number (as stored, compared
// exactly), issued to the plant. False when the requisition cannot be read or
// has no line.
bool IZDATNICU_NAPRAVI(const std::string& BRJ0, const Plant& plant);

// Entry for the production programs: the order at the selected work area's
// current record, its list open under oSPISAK; the plant is the session's
// working production plant. With none chosen: the box "Nije upisana šifra
// proizvodnog pogona", nothing made.
void IZDATNICU_NAPRAVI_();

}  // namespace docs
