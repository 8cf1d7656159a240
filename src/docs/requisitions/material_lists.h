#pragma once
// The lists of materials to order and to reserve, made from an order's stored
// requisition: each requisition line is split by the free stock of its
// material warehouse (stock cards OT_<mm>.DBF less the reservations of the
// shared 0T_REZ.DBF for that warehouse made by other documents) into an order
// list (2S_/2T_<MAG>) and a reservation list (1S_/1T_<MAG>). Each list that
// comes out non-empty replaces the stored list of the number; the order's
// status gains "PM" / "RM".
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "docs/requisitions/requisition_common.h"
#include "ops/journal.h"
#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace docs {

// What the stock cards of one article in one warehouse give.
struct StockOfArticle {
    double quantity = 0;  // in less out, 0 when negative
    double price = 0;     // value / quantity, else the last positive wholesale, else purchase price
};

// Reads the cards of the article from the current card on (the table stands on
// its first card in article-then-date order) and leaves the table after them.
StockOfArticle read_stock(xbase::WorkArea& cards, const std::string& article);

// {quantity to order, quantity to reserve} of a need against a free quantity.
std::pair<double, double> split_need(double need, double free);

// Reserved quantities of other documents per (warehouse code, article code
// without its surrounding blanks).
using Reservations = std::map<std::pair<std::string, std::string>, double>;

// The list lines of the requisition lines (requisition-items layout values):
// `cards` gives each warehouse code's stock-card table (open, article index
// controlling) or nothing when it could not be opened; `reserved` the
// quantities reserved elsewhere. Lines of one article and warehouse share its
// free quantity. Fills the two lists; value fields follow the list quantity
// and the stock price.
struct MaterialLists {
    std::vector<std::vector<xbase::Value>> to_order, to_reserve;
};
MaterialLists split_requisition(const std::vector<std::vector<xbase::Value>>& lines,
                                const std::map<std::string, xbase::WorkArea*>& cards,
                                const Reservations& reserved);

// The tables of one list: its items and its list table, both exclusive.
// "PORUDZBINA" names the order tables 2T_/2S_, any other kind the reservation
// tables 1T_/1S_.
enum ListTable : std::size_t { kListItems, kListHeads };
std::vector<xbase::TableSpec> material_list_tables(const std::string& mag, const std::string& kind);
// Stores the lines over those tables as the order's list: its header takes
// the order record's fields, the list stored before under the number goes.
// On a failed write both tables stay as they were and the outcome is failed
// with the reason; one past the journal's commit is done (the new list is
// whole, and the next open removes the one it replaced).
// A journal over the two tables (in this order) records each phase first.
// With a mark, the order's status mark is the store's last write before its
// commit, taken back with the new list.
ops::Outcome store_material_list(xbase::TableSet& tables, const ops::OrderRef& order,
                                 const std::vector<std::vector<xbase::Value>>& lines, ops::Journal* journal = nullptr,
                                 OrderMarkStep* mark = nullptr);
// The same opening the tables (busy when one is in use), journaled; a journal
// a crash left on them is settled first, under the exclusive open. With the
// order list's record, the list's mark ("PM" for the order list, "RM" for the
// reservation list) goes into its status in the same journal; when that
// record is held elsewhere the list is stored unmarked and not_marked (when
// given) gets the text that tells it.
ops::Outcome store_material_list(const ops::OrderRef& order, const std::vector<std::vector<xbase::Value>>& lines,
                                 const std::string& mag, const std::string& kind,
                                 const std::optional<ops::OrderRef>& order_list = std::nullopt,
                                 std::optional<std::string>* not_marked = nullptr);

// The whole making for the order (the order list's record under oSPISAK
// given apart, for its status): refused with its message when the order
// has no stored requisition or no line names a warehouse; done otherwise,
// also when a list could not be stored (told in its box).
ops::Outcome make_material_lists(const ops::OrderRef& order, const std::optional<ops::OrderRef>& order_list,
                                 const std::string& mag);

// Stores one list under the number of the order at the selected work area's
// current record: "PORUDZBINA" the order tables 2S_/2T_, any other kind the
// reservation tables 1S_/1T_. False (nothing changed) when a table is in use
// or a write fails.
bool ARHIVIRAJ_PORUDZBINU_REZERVACIJU(const std::vector<std::vector<xbase::Value>>& lines, const std::string& kind);

// Entry for the production programs: the order at the selected work area's
// current record, its list open under oSPISAK. False when the order has no
// stored requisition or no line names a warehouse.
bool REZERVACIJU_NAPRAVI();

}  // namespace docs
