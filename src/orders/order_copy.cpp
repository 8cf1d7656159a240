// Duplicating an order of the list into a new order.
#include "orders/order_copy.h"

#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "docs/lists/document_copy.h"
#include "docs/base/list_ops_common.h"
#include "docs/base/numbering_lock.h"
#include "docs/requisitions/requisition_common.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "ops/undo.h"
#include "orders/list_operations.h"
#include "orders/numbering.h"
#include "orders/order_save.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {
namespace {

using docs::Row;
using docs::set_field;

constexpr const char* kTitle = "COPY - DUPLIKAT";
constexpr const char* kListName = "Spisak dokumenata";

// The source's rows of a table: its identity, never an emptied row.
std::vector<Row> rows_of(xbase::WorkArea& a, const std::string& uuid) {
    std::vector<Row> out;
    a.eval([&](xbase::WorkArea& r) { out.push_back(r.scatter()); },
           xbase::Scope::all().where([&](xbase::WorkArea& r) {
               return !r.deleted() && r.str("UUID_") == uuid && !text::is_blank(r.str("BRJ0_"));
           }));
    return out;
}

std::string closing_text(const std::string& source, const std::string& number) {
    return "Dupliran je dokument broj " + source + ";" + "u novi dokument sa brojem " + number + ";" + " " + ";" +
           "Kopija je identična sa originalom" + ";" + "pa podatke kopije treba izmeniti." + ";";
}

// The copy's number, asked with the free-number proposal and checked, then
// the question; nothing when the user cancels or the number is taken (told).
std::optional<std::string> ask_copy_number(const ops::OrderRef& order) {
    xbase::WorkArea& list = *order.list;
    const std::string source = text::trim(order.BRJ0_);
    tolmir::EC_P();
    const int proposal = NOVI_BROJ();
    tolmir::EC_K();
    const double typed = tolmirx::EUPIS(double(proposal), 4, "Dupliranje",
                                        "Duplira se dokument broj " + text::right(source, 4) + " u novi broj:");
    const long n = std::lround(typed);
    list.go_to(order.recno);
    if (n <= 0 || n > 9999) return std::nullopt;
    const std::string number = document_number(int(n));
    const bool taken = docs::number_taken(list, number);
    list.go_to(order.recno);
    if (taken) {
        tolmir::C__GRESKA("Postoji Dokument sa brojem " + number);
        dialogs::ui().drop_typeahead();
        return std::nullopt;
    }
    if (!tolmir::C__NEDA("Duplira se dokument broj " + source + ";" + "u duplikat dokument broj " + number + ";",
                         kTitle))
        return std::nullopt;
    return number;
}

// Opens the copy's tables (after settling a copy a crash left) and copies.
ops::Outcome copy_order_of(const ops::OrderRef& order, const std::string& number, const session::Session& s) {
    try {
        const std::vector<xbase::TableSpec> specs = order_copy_tables(s);
        const std::vector<xbase::TableSpec> journaled = order_copy_journal_tables(specs, *order.list);
        xbase::SetResult opened;
        try {
            opened = xbase::open_set(specs);
        } catch (const xbase::Error& e) {
            return docs::unopened(specs, e, "Dupliranje nije uspelo;", kTitle);
        }
        if (!opened) return ops::Outcome::of(opened);
        tolmir::EC_P("Dupliranje...");
        struct WaitCloser {
            ~WaitCloser() { tolmir::EC_K(); }
        } wait;
        ops::Journal journal("order-copy", "dupliranje dokumenta " + text::trim(order.BRJ0_), journaled);
        ops::Outcome copied =
            copy_order(opened.set, order, {number, os::new_uuid(), docs::today_date(), [] { return os::new_uuid(); }},
                       &journal);
        opened.set.close();
        return copied;
    } catch (const xbase::Error& e) {
        if (order.list->eof() || order.list->recno() != order.recno) order.list->go_to(order.recno);
        return ops::Outcome::failed(std::string("Dupliranje nije uspelo;") + dialogs::failure_text(e), kTitle);
    }
}

}  // namespace

std::vector<xbase::TableSpec> order_copy_tables(const session::Session& s) {
    const xbase::OpenMode shared = xbase::OpenMode::Shared;
    return {docs::data_table(s.docs.Sta_dok, "oRACUNI", shared, {{s.docs.Sta_dokB, ""}, {s.docs.Sta_dokL, ""}},
                             "Stavke artikala"),
            docs::data_table(s.docs.Sta_memo, "SM", shared, {{s.docs.Sta_memoL, ""}}, "Opis artikla"),
            docs::data_table(s.docs.Spi_dod, "SD", shared, {{s.docs.Spi_dodU, ""}}, "Kupac-isporuka")};
}

std::vector<xbase::TableSpec> order_copy_journal_tables(const std::vector<xbase::TableSpec>& set,
                                                        const xbase::WorkArea& list) {
    std::vector<xbase::TableSpec> out = set;
    out.push_back(docs::journal_list_table(list, kListName));
    return out;
}

namespace {

// The copy under the list's numbering lock; the repair's notes are left in notes.
ops::Outcome copy_under_lock(xbase::TableSet& t, const ops::OrderRef& order, const OrderCopy& copy,
                             ops::Journal* journal, std::vector<std::string>& notes) {
    xbase::WorkArea& list = *order.list;
    xbase::WorkArea& items = t[kCopyItems];
    xbase::WorkArea& memos = t[kCopyMemos];
    xbase::WorkArea& special = t[kCopySpecial];
    const std::string source = text::trim(order.BRJ0_);
    const std::string& uuid = order.UUID_;
    // An order without identity ties no rows to itself: only its list record is copied.
    const bool has_identity = !text::is_blank(uuid);

    // Another workstation's add or copy waits here: what a writer that died
    // left over the copy's tables is settled, and the source read, under the
    // lock, through the copy's own areas.
    const docs::NumberingLock lock(list, docs::NumberingLock::Settle::ByTaker);
    const auto back = [&](ops::Outcome o) {
        list.go_to(order.recno);
        return o;
    };
    if (!lock.held()) return back(ops::Outcome::busy(kListName));
    const std::vector<xbase::WorkArea*> areas = {&items, &memos, &special, &list};
    std::vector<xbase::TableSpec> tables;
    std::vector<int> orders;
    for (xbase::WorkArea* a : areas) {
        tables.push_back(docs::journal_list_table(*a, a->alias()));
        orders.push_back(a->order());
    }
    // The form's own steps too: a dead save's or line deletion's journal names these tables.
    bool pending = false;
    notes = ops::repair_journals_through(tables, areas, order_form_finishers(), &pending);
    for (std::size_t i = 0; i < areas.size(); ++i) areas[i]->set_order(orders[i]);
    // Nothing is written over a journal left unsettled: its note tells why.
    if (pending) return back(ops::Outcome::busy(kListName));

    list.go_to(order.recno);
    Row head = list.scatter();
    set_field(head, list, "BRJ0_", copy.number);
    set_field(head, list, "UUID_", copy.uuid);
    set_field(head, list, "DAT0_", copy.today);
    set_field(head, list, "ZNAK_", "COPY");

    std::vector<Row> sd = has_identity ? rows_of(special, uuid) : std::vector<Row>{};
    for (Row& r : sd) {
        set_field(r, special, "BRJ0_", copy.number);
        set_field(r, special, "UUID_", copy.uuid);
    }
    // Each item gets a new identity; its descriptions follow it there.
    std::map<std::string, std::string> new_link;
    std::vector<Row> st = has_identity ? rows_of(items, uuid) : std::vector<Row>{};
    const std::size_t link_at = std::size_t(items.field_index("LINK_"));
    const int tari_at = items.field_index("TARI_");
    for (Row& r : st) {
        const std::string old = r[link_at].text();
        const std::string fresh = copy.new_link();
        if (!text::is_blank(old)) new_link.emplace(old, fresh);
        set_field(r, items, "BRJ0_", copy.number);
        set_field(r, items, "DAT0_", copy.today);
        set_field(r, items, "UUID_", copy.uuid);
        set_field(r, items, "LINK_", fresh);
        // The source's accepted reservations stay the source's: the copy's
        // items start unreserved, without the mark (a tariff class stays).
        set_field(r, items, "PPUD_", 0.0);
        if (tari_at >= 0 && r[std::size_t(tari_at)].text() == "R") set_field(r, items, "TARI_", " ");
    }
    std::vector<Row> sm = has_identity ? rows_of(memos, uuid) : std::vector<Row>{};
    const std::size_t memo_link_at = std::size_t(memos.field_index("LINK_"));
    for (Row& r : sm) {
        const auto it = new_link.find(r[memo_link_at].text());
        set_field(r, memos, "BRJ0_", copy.number);
        set_field(r, memos, "UUID_", copy.uuid);
        set_field(r, memos, "LINK_", it != new_link.end() ? it->second : copy.new_link());
    }

    if (!docs::claim_number(list, copy.number))
        return back(ops::Outcome::refused("Postoji Dokument sa brojem " + copy.number));
    ops::UndoList undo;
    std::string failure;
    bool refused = false;
    try {
        if (journal) {
            // Shared tables: the copy's records are told by its identity.
            for (const std::size_t i : {kCopyItems, kCopyMemos, kCopySpecial})
                journal->appending(int(i), t[i].reccount() + 1, "UUID_", copy.uuid);
            journal->appending(int(kCopyList), list.reccount() + 1, "UUID_", copy.uuid);
            journal->write();
        }
        for (const docs::Rows& r : {docs::Rows{&special, std::move(sd)}, docs::Rows{&items, std::move(st)},
                                    docs::Rows{&memos, std::move(sm)}, docs::Rows{&list, {std::move(head)}}})
            if (!docs::append_rows(r, undo)) {
                refused = true;
                break;
            }
    } catch (const xbase::Error& e) {
        failure = dialogs::failure_text(e);
    }
    if (refused || !failure.empty()) {
        if (docs::take_back(undo, {&items, &memos, &special}, list) && journal) journal->close();
        return back(refused ? ops::Outcome::busy(kListName)
                            : ops::Outcome::failed("Dupliranje nije uspelo;" + failure, kTitle));
    }
    undo.commit();
    if (journal) journal->close();
    // The list stands on the copy, the record appended last.
    list.go_to(list.recno());
    return ops::Outcome::done(closing_text(source, copy.number), kTitle);
}

}  // namespace

ops::Outcome copy_order(xbase::TableSet& t, const ops::OrderRef& order, const OrderCopy& copy, ops::Journal* journal) {
    std::vector<std::string> notes;
    ops::Outcome copied = ops::Outcome::done();
    try {
        copied = copy_under_lock(t, order, copy, journal, notes);
    } catch (...) {
        ops::show_repair_notes(notes);
        throw;
    }
    // The numbering lock went: a box now holds up nobody's add.
    ops::show_repair_notes(notes);
    return copied;
}

bool SPISAK_DUPLIRANJE_DOKUMENTA() {
    xbase::SelectionGuard keep;
    const auto order = ops::OrderRef::selected();
    if (!order) return false;
    docs::settle_before_asking(*order->list, order_copy_journal_tables(order_copy_tables(session::session()), *order->list),
                               order_form_finishers());
    const std::optional<std::string> number = ask_copy_number(*order);
    if (!number) return false;
    const ops::Outcome copied = copy_order_of(*order, *number, session::session());
    const bool ok = ops::show(copied);
    if (ok || copied.kind() == ops::Outcome::Kind::Refused) dialogs::ui().drop_typeahead();
    return ok;
}

}  // namespace orders
