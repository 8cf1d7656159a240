#include "orders/order_save.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "docs/base/data_tables.h"
#include "docs/base/numbering_lock.h"
#include "docs/requisitions/reservation_limit.h"
#include "docs/requisitions/reservation_records.h"
#include "orders/item_common.h"
#include "orders/item_lines.h"
#include "orders/order_details.h"
#include "orders/pricing.h"
#include "ops/undo.h"
#include "platform/dialogs/guard.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace orders {
namespace {

constexpr const char* kItemsName = "Stavke dokumenata";
constexpr const char* kDescriptionsName = "Opis artikla";
constexpr const char* kListName = "Spisak dokumenata";
constexpr const char* kReservationsName = "LISTA REZERVACIJA";
constexpr const char* kTotalsStep = "order-form-totals";

// Positions in the save's journal.
enum SaveTable : int { kSaveItems = 0, kSaveList = 1, kSaveReservations = 2 };
// The items table's keys: an overwrite leaves them as stored, since a repair
// puts fields back with the shared table's indexes closed.
constexpr const char* kKeys[] = {"BRJ0_", "LINK_"};

bool is_key(const std::string& name) {
    return std::any_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return name == k; });
}

xbase::TableSpec items_table(const DocumentContext& doc) {
    return docs::data_table(doc.Sta_dok, "oRACUNI", xbase::OpenMode::Shared,
                            {{doc.Sta_dokB, "BRJ0_"}, {doc.Sta_dokL, "LINK_"}}, kItemsName);
}

xbase::TableSpec list_table(const std::string& path) {
    xbase::TableSpec l;
    l.path = path;
    l.alias = "_JRNLIST";
    l.name = kListName;
    return l;
}

xbase::TableSpec reservations_table() {
    return docs::data_table(docs::kReservationsFile, "oREZERVE", xbase::OpenMode::Shared, {}, kReservationsName);
}

// The live record of the item identity on the area's LINK_ index (controlling); 0 when none.
std::uint32_t live_row(xbase::WorkArea& items, const std::string& link) {
    if (text::is_blank(link) || !items.seek(xbase::Value(link), false)) return 0;
    for (; !items.eof() && items.str("LINK_") == link; items.skip())
        if (!items.deleted()) return items.recno();
    return 0;
}

// The fields of the items table an overwrite writes: all but the keys.
std::vector<std::string> written_fields(const xbase::WorkArea& items) {
    std::vector<std::string> out;
    for (const xbase::FieldDef& f : items.structure())
        if (!is_key(f.name) && f.type != 'M') out.push_back(f.name);
    return out;
}

void write_totals(xbase::WorkArea& list, const OrderTotals& t) {
    list.put("ZBIR_", t.ZBIR_);
    list.put("DKUP_", t.DKUP_);
    list.put("PDV1_", t.PDV1_);
    list.put("PDV2_", t.PDV2_);
    list.commit();
}

// The totals of the live rows of the number, found by the items' number index.
OrderTotals stored_totals(xbase::WorkArea& items, const std::string& number, bool sums) {
    OrderTotals t;
    items.set_order(1);  // by number
    if (!sums || !items.seek(xbase::Value(number), false)) return t;
    const std::string wanted = text::trim(number);
    for (; !items.eof() && text::trim(items.str("BRJ0_")) == wanted; items.skip())
        if (!items.deleted()) add_to_totals(t, items);
    return t;
}

// The totals a save had not written when its program stopped: summed from the
// order's live items as stored now and written into the list record (found
// again by number and identity). args: list record, number, identity, "1"
// when the kind sums totals.
void finish_totals(ops::RepairTables& t, const std::vector<std::string>& args) {
    xbase::WorkArea& items = t[kSaveItems];
    xbase::WorkArea& list = t[kSaveList];
    const std::optional<std::uint32_t> at = args.size() == 4 ? record_number(args[0]) : std::nullopt;
    if (!at) throw xbase::Error(list.path(), "damaged operation journal");
    const std::string number = text::trim(args[1]);
    list.go_to(*at);
    // The order went meanwhile: nothing is left to sum.
    if (list.eof() || list.deleted() || text::trim(list.str("BRJ0_")) != number ||
        text::trim(list.str("UUID_")) != text::trim(args[2]))
        return;
    OrderTotals totals;
    if (args[3] == "1") {
        for (items.go_top(); !items.eof(); items.skip())
            if (!items.deleted() && text::trim(items.str("BRJ0_")) == number) add_to_totals(totals, items);
    }
    list.go_to(*at);
    ops::StepLock lock(list, *at);
    write_totals(list, totals);
    lock.release();
}

// A failed save taken back: its appended rows marked as deleted, the rows and
// records it wrote over put back. False when a step could not be taken back.
bool take_back(xbase::WorkArea& items, const std::vector<std::uint32_t>& appended, ops::UndoList& undo) noexcept {
    bool whole = true;
    for (const std::uint32_t r : appended) {
        try {
            items.go_to(r);
            if (items.eof() || !items.lock_record(r)) {
                whole = false;
                continue;
            }
            items.delete_record();
            items.commit();
        } catch (const xbase::Error&) {
            whole = false;
        }
    }
    return undo.undo() && whole;
}

// One work row on its way into the items table.
struct Row {
    std::uint32_t work = 0;    // its record in the work table
    std::uint32_t stored = 0;  // its item row (locked), 0 when appended
    std::string link;
    double ordered = 0;   // KOLI_
    double reserved = 0;  // PPUD_: the stored row's or the work row's, the larger
    bool given_up = false;
};

}  // namespace

std::optional<std::uint32_t> record_number(const std::string& s) {
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v == 0) return std::nullopt;
    return v;
}

bool sums_totals(const DocumentContext& doc) {
    const std::string type = text::trim(doc.OTIP);
    return doc.REFERAT == "NARUDZBENICA KUPCA" && !type.empty() &&
           std::string("P1,P2,P3,P4,P5").find(type) != std::string::npos;
}

void add_to_totals(OrderTotals& t, const xbase::WorkArea& row) {
    t.ZBIR_ += row.num("VRED_VPR_");
    t.DKUP_ += row.num("VRED_MPR_");
    const double jOSN = row.num("VRED_MPR_") - row.num("RABD_") + row.num("VRED_FAK_") + row.num("VRED_NAB_");
    const double jPDV = R2(jOSN * (row.num("PPUP_") / 100));
    t.PDV1_ += jOSN + jPDV;
    t.PDV2_ += row.num("VRED_FBR_");
}

void complete_header(xbase::WorkArea& list, bool committed) {
    auto blank = [&](const char* f) { return text::is_blank(list.str(f)); };
    if (blank("BRJ0_")) list.put("BRJ0_", "PONISTENO");
    if (empty_date(list.date("DAT0_"))) list.put("DAT0_", today());
    if (blank("BRJ1_")) list.put("BRJ1_", "*");
    if (empty_date(list.date("DAT1_"))) list.put("DAT1_", list.date("DAT0_"));
    if (empty_date(list.date("VAL1_"))) list.put("VAL1_", list.date("DAT0_"));
    if (blank("DOBS_")) list.put("DOBS_", "0000");
    if (blank("MAGS_")) list.put("MAGS_", "00");
    if (committed) list.commit();
    else list.write_changes();
}

ops::Outcome write_stored_totals(xbase::WorkArea& list, const DocumentContext& doc) {
    xbase::SelectionGuard guard;
    try {
        xbase::SetResult opened = xbase::open_set({items_table(doc)});
        if (!opened) return ops::Outcome::of(opened);
        write_totals(list, stored_totals(opened.set[0], list.str("BRJ0_"), sums_totals(doc)));
        opened.set.close();
    } catch (const xbase::Error& e) {
        return ops::Outcome::failed(dialogs::failure_text(e), "STOP");
    }
    return ops::Outcome::done();
}

std::vector<xbase::TableSpec> item_tables(const DocumentContext& doc) {
    return {items_table(doc), docs::data_table(doc.Sta_memo, "sta_memo", xbase::OpenMode::Shared,
                                               {{doc.Sta_memoL, "LINK_"}}, kDescriptionsName)};
}

std::vector<xbase::TableSpec> order_form_tables(const std::string& list_path, const DocumentContext& doc) {
    std::vector<xbase::TableSpec> out = item_tables(doc);
    out.push_back(list_table(list_path));
    return out;
}

ops::Finishers order_form_finishers() {
    ops::Finishers f = special_data_finishers();
    f.emplace(kTotalsStep, finish_totals);
    f.emplace(kBlankRowsStep, finish_blank_rows);
    return f;
}

void repair_order_form(const std::string& list_path, const DocumentContext& doc) {
    ops::repair_before(order_form_tables(list_path, doc), order_form_finishers());
}

std::vector<std::string> settle_order_form(xbase::WorkArea& list, const DocumentContext& doc, xbase::WorkArea* items,
                                           xbase::WorkArea* descriptions, bool* pending) {
    const std::uint32_t at = list.eof() ? 0 : list.recno();
    const int order = list.order();
    // The list's own descriptor holds the form's record lock: a second one
    // of the repair's could not lock that record to finish its totals.
    std::vector<std::string> notes =
        ops::repair_journals_through(order_form_tables(list.path(), doc), {items, descriptions, &list},
                                     order_form_finishers(), pending);
    list.set_order(order);
    if (at) list.go_to(at);
    return notes;
}

SaveReport save_order(xbase::WorkArea& list, xbase::WorkArea& work, const DocumentContext& doc,
                      const std::set<std::string>* copied) {
    // Opening selects nothing, but the caller's selection is kept all the same.
    xbase::SelectionGuard guard;
    SaveReport report;
    xbase::SetResult opened;
    try {
        opened = xbase::open_set({items_table(doc)});
    } catch (const xbase::Error& e) {
        complete_header(list);
        report.outcome = ops::Outcome::failed(dialogs::failure_text(e), "STOP");
        return report;
    }
    if (!opened) {
        complete_header(list);
        report.outcome = ops::Outcome::of(opened);
        return report;
    }
    xbase::WorkArea& items = opened.set[0];
    // Under the form's lock of the order, before anything is read for the save.
    bool pending = false;
    try {
        report.notes = settle_order_form(list, doc, &items, nullptr, &pending);
    } catch (const xbase::Error& e) {
        report.outcome = ops::Outcome::failed(dialogs::failure_text(e), "STOP");
        return report;
    }
    // Nothing is written over a journal left unsettled, not even the header:
    // its note tells why, and the work table keeps every row.
    if (pending) {
        report.outcome = ops::Outcome::refused();
        return report;
    }
    complete_header(list, false);
    const std::string number = list.str("BRJ0_");
    const bool sums = sums_totals(doc);
    items.set_order(2);  // by item identity

    // Each work row's item row, locked before anything is written.
    std::vector<Row> rows;
    for (work.go_top(); !work.eof(); work.skip()) {
        // A deleted line whose removal from the work table failed.
        if (work.deleted()) continue;
        Row r{work.recno(), 0, work.str("LINK_"), work.num("KOLI_"), work.num("PPUD_"), false};
        if (text::is_blank(r.link)) {
            // A row without an identity would meet a blanked row of the table.
            r.link = os::new_uuid();
            work.put("LINK_", r.link);
        }
        if (const std::uint32_t at = live_row(items, r.link)) {
            if (!items.lock_record(at)) {
                ++report.given_up;
                continue;
            }
            items.go_to(at);
            r.stored = at;
            r.reserved = std::max(r.reserved, items.num("PPUD_"));
        } else if (copied && copied->count(r.link)) {
            // Copied from a stored row that a deletion blanked since.
            continue;
        }
        rows.push_back(std::move(r));
    }

    // The reservations of rows now asking less than they hold.
    std::vector<docs::ItemAsk> asks;
    for (const Row& r : rows)
        if (r.reserved > 0 && std::max(0.0, r.ordered) < r.reserved) asks.push_back({r.link, r.ordered});
    const auto give_up = [&](const std::string& link, const char* table) {
        for (Row& r : rows)
            if (r.link == link && !r.given_up) {
                r.given_up = true;
                ++report.given_up;
            }
        if (std::find(report.busy.begin(), report.busy.end(), table) == report.busy.end()) report.busy.push_back(table);
    };
    xbase::SetResult reservations;
    bool with_reservations = false;  // the list is open (a default result reads as opened)
    std::optional<docs::NumberingLock> reservations_lock;
    std::vector<docs::ReservationCut> cuts;
    if (!asks.empty()) {
        try {
            reservations = xbase::open_set({reservations_table()});
        } catch (const xbase::Error& e) {
            report.outcome = ops::Outcome::failed(dialogs::failure_text(e), "STOP");
            return report;
        }
        with_reservations = bool(reservations);
        if (with_reservations) {
            xbase::WorkArea& rez = reservations.set[0];
            // Read and written under the lock acceptances take, so that the
            // freed stock and an acceptance never pass each other.
            reservations_lock.emplace(rez);
            // Shown with the save's other notes, once its item rows are let go too.
            for (std::string& n : reservations_lock->take_notes()) report.notes.push_back(std::move(n));
            if (!reservations_lock->held()) {
                for (const docs::ItemAsk& a : asks) give_up(a.link, kReservationsName);
            } else {
                for (const docs::ReservationCut& c : docs::reservations_above(rez, doc.MAG, asks)) {
                    if (rez.lock_record(c.record))
                        cuts.push_back(c);
                    else
                        give_up(c.link, kReservationsName);
                }
            }
        } else if (reservations.status != xbase::OpenStatus::NotFound) {
            for (const docs::ItemAsk& a : asks) give_up(a.link, kReservationsName);
        }
        // Without the list there is no reservation but the item's own figure.
    }

    std::vector<xbase::TableSpec> journaled = {items_table(doc), list_table(list.path())};
    if (with_reservations) journaled.push_back(reservations_table());
    ops::Journal journal("order-form-save", "upis stavki narudžbenice " + text::trim(number), journaled);
    ops::UndoList undo;
    std::vector<std::uint32_t> appended;
    try {
        const std::vector<std::string> fields = written_fields(items);
        for (const Row& r : rows) {
            if (r.given_up) continue;
            if (r.stored) {
                items.go_to(r.stored);
                journal.overwriting(kSaveItems, items, "LINK_", fields);
            } else {
                journal.appending(kSaveItems, items.reccount() + 1, "LINK_", r.link);
            }
        }
        for (const docs::ReservationCut& c : cuts) {
            reservations.set[0].go_to(c.record);
            journal.overwriting(kSaveReservations, reservations.set[0], "UUID_", docs::cut_fields());
        }
        journal.finishing(kTotalsStep, {std::to_string(list.recno()), number, list.str("UUID_"), sums ? "1" : "0"});
        journal.write();

        const std::vector<int> over = field_map(work, items, {std::begin(kKeys), std::end(kKeys)}),
                               fresh = field_map(work, items);
        // Rows written over first: an append releases the area's other record locks.
        for (const bool appending : {false, true}) {
            for (const Row& r : rows) {
                if (r.given_up || (r.stored == 0) != appending) continue;
                work.go_to(r.work);
                const double asked = std::max(0.0, r.ordered);
                const bool lowered = r.reserved > 0 && asked < r.reserved;
                if (lowered) {
                    work.put("PPUD_", asked);
                    if (asked == 0 && work.str("TARI_") == "R") work.put("TARI_", " ");
                }
                if (appending) {
                    if (!items.append_blank()) {
                        ++report.given_up;
                        continue;
                    }
                    appended.push_back(items.recno());
                    copy_row(work, items, fresh);
                } else {
                    items.go_to(r.stored);
                    undo.replacing(items, r.stored);
                    copy_row(work, items, over);
                }
                items.write_changes();
                if (lowered) report.corrections.push_back(work.num("PPUD_"));
            }
        }
        // One flush of each file for all the rows.
        items.commit();
        for (const docs::ReservationCut& c : cuts) {
            xbase::WorkArea& rez = reservations.set[0];
            rez.go_to(c.record);
            undo.replacing(rez, c.record);
            docs::lower_reservation(rez, c);
            rez.write_changes();
        }
        if (!cuts.empty()) reservations.set[0].commit();
        // From here the save finishes: the rows and the reservations are stored.
        journal.commit();
    } catch (const xbase::Error& e) {
        if (take_back(items, appended, undo)) journal.close();
        report.given_up = int(work.reccount());
        report.corrections.clear();
        report.outcome = ops::Outcome::failed(dialogs::failure_text(e), "STOP");
        return report;
    }
    undo.commit();
    try {
        if (with_reservations) reservations.set[0].unlock();
        reservations_lock.reset();
        items.unlock();
        write_totals(list, stored_totals(items, number, sums));
    } catch (const xbase::Error& e) {
        // The journal stays: the next open sums the totals.
        report.totals_left = true;
        report.outcome = ops::Outcome::failed(dialogs::failure_text(e), "STOP");
        return report;
    }
    journal.close();
    return report;
}

}  // namespace orders
