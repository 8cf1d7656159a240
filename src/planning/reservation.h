#pragma once
// Product reservations: finished products in stock reserved for the items of
// the order on which the order list stands. The order's work list of products
// (work_list.h) is open as CSTAVKE while a reservation runs; its row is checked
// and corrected here, then accepted into the shared reserved-articles list
// 0T_REZ.DBF (which stays the record of what is reserved and of what is to be
// produced: KOLI_, KOLP_, FLAG_) and into the order item, which keeps of the
// last acceptance only what has no other meaning there: RUCD_ (reserved by other
// orders), PPZD_ (free stock), PPUD_ (reserved for the item, which the next
// work-list build reads) and TARI_ (the mark). The item's RABD_, INTD_ and
// EXTD_ are its discount amount, excise rate and excise per unit (the item
// calculation's) and are never written here.
//
// Rules:
//  - a reservation is never below 0 nor above the free or the ordered quantity;
//    an entry outside is corrected, and the correction told in a box, as it is
//    typed (the free quantity read again from the shared list then) and again
//    when it is accepted;
//  - the product dialog opens on the free quantity read again from the shared
//    list;
//  - an acceptance checks the entry against the free stock and writes it under
//    one lock of the shared list, with the reserved quantities read again
//    under it, so two workstations never reserve the same stock twice;
//  - an acceptance finds and locks both records before it writes either; when
//    a table cannot be opened or a record is held by another user nothing is
//    written (the work-list row neither) and the network message is shown;
//  - a lock is held only for its write; every box comes after the tables are
//    closed;
//  - the tidy removes only product records of the finished-goods warehouse whose
//    item is gone from the order; a material warehouse's records stay.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/xbase/value.h"

namespace xbase {
class WorkArea;
struct TableSpec;
}
namespace docs {
class ReservationIndex;
}
namespace ops {
class Journal;
}
namespace dialogs {
class Window;
}

namespace planning {

// ---- Session values of a reservation ----

// The order's values while a reservation entry runs (the help page prints them),
// and the reserved quantity of the row when the product dialog opened.
struct ReservationSession {
    std::string yBRJ0, yDOBS, yDOBN, yUUID, cDAT0;
    xbase::Date yDAT0 = xbase::empty_date();
    std::optional<double> xSTARI_PPUD;
};
ReservationSession& reservation_session();

// ---- The rules of one row (cores) ----

// What the check did to an entry outside the allowed range.
struct Correction {
    double entered = 0;  // what the user typed
    double value = 0;    // what the reservation became
};

// Checks the work-list row's PPUD_ against 0, its free quantity PPZD_ and
// KOLI_, corrects it, recomputes INTD_ and EXTD_ and clears the mark when the
// reservation is not the one the dialog opened with. The caller reads PPZD_
// again first (KONTROLA_REZERVACIJE: read_free_stock); the acceptance checks
// once more against the shared list read under its lock. The row is the
// list's current record.
std::optional<Correction> check_reservation(xbase::WorkArea& list, double opening_reserved);

// What other items hold of an article and what is left free of a stock, from
// the shared list as read.
struct FreeStock {
    double others = 0;  // reserved for every other item (RUCD_)
    double free = 0;    // the stock less that (PPZD_)
};
FreeStock free_stock(const docs::ReservationIndex& index, const std::string& MAG, const std::string& article,
                     const std::string& link, double stock);

// Sets the row's RUCD_ and PPZD_ from the shared list as it is now (the
// reservations area, read from its first record; the stock RABD_ is the
// row's) and recomputes INTD_ and EXTD_, so that a dialog opened in a window
// open for a while shows what is free now.
void refresh_free_stock(xbase::WorkArea& row, xbase::WorkArea& reservations, const std::string& MAG);
// The same with the shared list opened shared from the data folder and closed
// again; false (the row as it was) when it cannot be read.
bool read_free_stock(xbase::WorkArea& row, const std::string& MAG);

// The correction box's text (lines joined by CR LF) for that unit.
std::string correction_text(const Correction& c, const std::string& unit);

// The tables of one acceptance: the work list on the row, the shared list and
// the order items, both opened shared.
struct AcceptTables {
    xbase::WorkArea& list;
    xbase::WorkArea& reservations;
    xbase::WorkArea& items;
};
struct AcceptState {
    std::string MAG;       // the finished-goods warehouse
    std::string datetime;  // "dd.mm.yyyy hh:mm:ss"
};
enum class AcceptResult { Accepted, Missing, ReservationBusy, ItemBusy };

// Stores the row's reservation: the shared list's product record of the item
// (KOLI_, KOLP_, DATETIME_, FLAG_), the order item (RUCD_, PPZD_, PPUD_ and
// TARI_; its money fields RABD_, INTD_, EXTD_ are left as they are), then the
// row's figures and mark. Under the shared list's check lock (the lock of
// docs::NumberingLock, on 0T_REZ.DBF) the quantity reserved by others and the
// free quantity are worked out again from the list as it is then (the stock
// is the row's); an entry above the new free quantity is corrected to it and
// the correction returned through corrected. Both records are locked before
// either is written and unlocked after; on any failure nothing is written: a
// failed write puts back the record written before it (ops::UndoList) and the
// row's figures, and the error is passed on.
// With a journal over the two tables (in reservation_tables' order) both
// records' figures are recorded before the first write, so that a crash
// leaves neither changed once the next acceptance has settled it; the journal
// is removed once both are written or put back.
AcceptResult accept_reservation(const AcceptTables& tables, const AcceptState& state,
                                std::optional<Correction>* corrected = nullptr, ops::Journal* journal = nullptr);

// Sets the row's reservation to 0 and accepts it; on failure the row gets its
// figures back. The quantity cancelled is returned through cancelled.
AcceptResult cancel_reservation(const AcceptTables& tables, const AcceptState& state, double& cancelled,
                                ops::Journal* journal = nullptr);

// The tables of an acceptance beside the work list, in AcceptTables' order:
// the shared list and the order items (items_file), both shared.
std::vector<xbase::TableSpec> reservation_tables(const std::string& items_file);

// An acceptance or a cancellation of the work list's row (the list stands on
// it) with its tables opened from the data folder and closed again before it
// returns: one a crash left half stored is put back first (its box shown),
// and the write goes under a journal. A table that cannot be opened gives
// Missing, or the busy result naming it.
AcceptResult store_reservation(xbase::WorkArea& list, const std::string& items_file, const AcceptState& state,
                               std::optional<Correction>* corrected = nullptr);
AcceptResult store_cancellation(xbase::WorkArea& list, const std::string& items_file, const AcceptState& state,
                                double& cancelled);

// ---- Routines on CSTAVKE (the work list open on the row) ----

// The product dialog's check of line 5, against the free quantity read again
// from the shared list; refresh redisplays the dialog's fields, before any box.
void KONTROLA_REZERVACIJE(const std::function<void()>& refresh = {});
// Mode 1 tells the outcome in a box; true when both tables were written. The
// dialog is redisplayed (refresh) with the stored figures before any box.
bool PRIHVATI_REZERVACIJU(int mode = 1, const std::function<void()>& refresh = {});
// Always tells its outcome.
bool UKINI_REZERVACIJU();

// ---- The tidy ----

// Which records of the order a tidy may delete: on the shared list only the
// product records of the finished-goods warehouse; on a private copy for a
// printout also every other record of the order (the printouts list products).
enum class TidyScope { SharedList, PrintCopy };
struct TidyState {
    std::string number;  // the order's number
    std::string MAG;     // the finished-goods warehouse
    TidyScope scope = TidyScope::SharedList;
};

// The LINK_ of every item of the order, from an items area whose controlling
// index is on BRJ0_.
std::vector<std::string> order_item_links(xbase::WorkArea& items, const std::string& number);
// The records of the list, from first to last, that belong to the order and
// are none of its items' product records.
std::vector<std::uint32_t> stale_reservations(xbase::WorkArea& list, const std::vector<std::string>& links,
                                              const TidyState& state);

// Tidies the list file (a data-folder name or a full path) for the order on
// which oSPISAK stands. The mode is 0 in every call. True when tidied; false
// when the items table or the file cannot be opened (nothing deleted). The
// file is opened exclusively only when there is something to delete.
bool UREDI_LISTU_REZERVACIJA(int mode, const std::string& file);
// The tidy of a printout's private copy (a full path): the records of the order
// of the number that are not its current items' product records go.
bool tidy_print_copy(const std::string& path, const std::string& order_number);
// Ctrl+F2 of the order list: the question, then the tidy of every order of the
// list, the list's browse redisplayed on its first record, the closing box.
void UREDI_LISTU_REZERVACIJA_SVIH_DOKUMENATA(dialogs::Window& list);

// ---- The printouts ----

// What the reserved-products and the ordered-products lists print that is
// not in their copy.
struct ListContext {
    bool english = false;
};
// The lines (without line breaks or margin) of the reserved-products list of
// the copy, read from its first record to its end.
std::vector<std::string> reserved_list_lines(xbase::WorkArea& copy, const ListContext& ctx);
// The lines of the ordered-products list: one entry per record of the copy
// whose item (by UUID_, trimmed) has a quantity to produce in produce, with
// that quantity; the others (wholly reserved, or no item of the order) are
// left out. description(code) gives a product's description text (empty when
// none).
std::vector<std::string> ordered_list_lines(xbase::WorkArea& copy, const ListContext& ctx,
                                            const std::unordered_map<std::string, double>& produce,
                                            const std::function<std::string(const std::string&)>& description);

// The reserved-products list of the order on which oSPISAK stands. False when a
// table cannot be opened or the order has no product records; otherwise the
// list is handed to the report engine (true).
bool VIDI_LISTU_REZERVACIJA();
// The list of products ordered from production, the same way: each line's
// quantity is what the production order would ask of production for the item
// (plan_production over the order items and the copy), wholly reserved lines
// left out; with none left, the box that there are none.
bool VIDI_LISTU_PORUCENIH_PROIZVODA__();

// ---- Help, windows and entries ----

// The help text of the reservation window for the order (lines without line breaks).
std::vector<std::string> reservation_help_lines(const std::string& number, const std::string& date,
                                                const std::string& customer_code, const std::string& customer_name);
namespace reservation {
// The help page of the reservation window.
void HELP_PROGRAMA();
}  // namespace reservation

// The product dialog on the work list's current row.
bool NAPRAVI_REZERVACIJU();
// The reservation window over the work list open as CSTAVKE.
bool PROIZVODI_REZERVISANJE_SPISAK();

// The entries of the order list's production menu.
void PROIZVODI_REZERVISANJE();
void UKINI_REZERVACIJU_ALL();
void UKINI_REZERVACIJU_ALL__();

}  // namespace planning
