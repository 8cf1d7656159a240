#include <algorithm>

#include "articles/article_prices.h"
#include "docs/base/numbering_lock.h"
#include "docs/requisitions/requisition_common.h"
#include "docs/requisitions/reservation_records.h"
#include "maker/tolmir.h"
#include "ops/journal.h"
#include "ops/outcome.h"
#include "ops/undo.h"
#include "planning/planning_state.h"
#include "planning/reservation.h"
#include "planning/work_list.h"
#include "platform/text/lines.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace planning {

namespace {

constexpr const char* kNetReservations = "LISTA REZERVACIJA";
constexpr const char* kNetItems = "STAVKE NARUDŽBENICE";

std::string joined(const std::vector<std::string>& lines) { return text::crlf_lines(lines); }

double store(xbase::WorkArea& list, const char* field, double value) {
    list.put(field, articles::R2(value));
    return list.num(field);
}

// The row's free quantity after its reservation and the quantity still missing.
void derive(xbase::WorkArea& list) {
    const double free = list.num("PPZD_");
    const double mine = list.num("PPUD_");
    store(list, "INTD_", std::max(0.0, free - mine));
    store(list, "EXTD_", list.num("KOLI_") - mine);
}

std::string quantity_with_unit(double v, const char* picture, const std::string& unit) {
    return text::trim(text::transform(v, picture)) + " [ " + text::trim(unit) + " ]";
}

// The figures of a row that the order item keeps: reserved by other orders,
// free stock and reserved for the item. The item's RABD_, INTD_ and EXTD_ are
// its discount amount, excise rate and excise per unit (the item calculation's);
// the stock, the free stock after the reservation and the missing quantity stay
// in the work list's row and the item's reservation record.
constexpr const char* kItemFigures[] = {"RUCD_", "PPZD_", "PPUD_"};
// The fields an acceptance writes in the list's record and in the item.
const std::vector<std::string> kListFigures = {"KOLI_", "KOLP_", "DATETIME_", "FLAG_"};
const std::vector<std::string> kItemWritten = {"RUCD_", "PPZD_", "PPUD_", "TARI_"};

// What a row held, to put back when an acceptance or a cancellation could not be stored.
struct RowFigures {
    double ppud = 0, intd = 0, extd = 0;
    std::string tari;
    double rucd = 0, ppzd = 0;
};

void put_back(xbase::WorkArea& row, const RowFigures& was) {
    row.put("PPUD_", was.ppud);
    row.put("INTD_", was.intd);
    row.put("EXTD_", was.extd);
    row.put("TARI_", was.tari);
    row.put("RUCD_", was.rucd);
    row.put("PPZD_", was.ppzd);
}

void unlock_both(const AcceptTables& t) noexcept {
    for (xbase::WorkArea* a : {&t.reservations, &t.items}) {
        try {
            a->unlock();
        } catch (const xbase::Error&) {
        }
    }
}

AcceptState accept_state() {
    return AcceptState{session::session().object.MAG, today_text() + " " + time_text()};
}

// The network message for a busy table; nothing for the other outcomes.
void tell_busy(AcceptResult r) {
    if (r == AcceptResult::ReservationBusy) tolmir::S_NET(kNetReservations);
    if (r == AcceptResult::ItemBusy) tolmir::S_NET(kNetItems);
}

// Runs op on the work list's row with the acceptance's tables open and a
// journal named by what (what a crash left of an earlier one is settled under
// the list's check lock, docs::NumberingLock); the tables are closed before it returns.
template <class Op>
AcceptResult with_accept_tables(xbase::WorkArea& list, const std::string& items_file, const std::string& what, Op op) {
    const std::vector<xbase::TableSpec> specs = reservation_tables(items_file);
    xbase::SetResult opened;
    try {
        opened = xbase::open_set(specs);
    } catch (const xbase::Error&) {
        return AcceptResult::Missing;
    }
    if (!opened) return opened.failed == 0u ? AcceptResult::ReservationBusy : AcceptResult::ItemBusy;
    AcceptResult r = AcceptResult::Missing;
    {
        ops::Journal journal("product-reservation", what, specs);
        r = op(AcceptTables{list, opened.set[0], opened.set[1]}, journal);
    }
    try {
        opened.set.close();
    } catch (const xbase::Error&) {
        r = AcceptResult::Missing;
    }
    return r;
}

// What the repair note calls an acceptance or a cancellation of the row.
std::string journal_what(xbase::WorkArea& row, bool cancel) {
    return std::string(cancel ? "ukidanje rezervacije " : "rezervacija ") + text::trim(row.str("ROBS_")) +
           " za narudžbenicu " + text::trim(row.str("BRJ0_"));
}

// What the closing box of a row names.
struct RowNames {
    std::string number, code, name, unit;
};
RowNames row_names(xbase::WorkArea& row) {
    return {row.str("BRJ0_"), row.str("ROBS_"), row.str("ROBN_"), row.str("MERA_")};
}

// The closing box of an acceptance or a cancellation of the row.
ops::Outcome reservation_outcome(AcceptResult r, bool cancel, double quantity, const RowNames& row) {
    if (r != AcceptResult::Accepted) {
        return ops::Outcome::failed(
            cancel ? joined({"GREŠKA: UKIDANJE REZERVACIJE NIJE USPELO", "PONOVITI OPERACIJU UKIDANJA REZERVACIJE", " ",
                             "ERROR: RESERVATION CANCEL FAILED", "REPEAT OPERATION OF CANCELING RESERVATION"})
                   : joined({"GREŠKA: REZERVISANJE NIJE USPELO", "PONOVITI OPERACIJU REZERVISANJA.", " ",
                             "ERROR: RESERVATION FAILED", "RETRY RESERVATION OPERATION."}),
            "ERROR");
    }
    return ops::Outcome::done(
        joined({cancel ? "RESERVATION CANCELED FOR" : "R E S E R V E D  T O", " ",
                "     " + quantity_with_unit(quantity, "999,999,999.99", row.unit), " ", "Upisano u Narudžbenicu ",
                "i u Listu Rezervacija ", "Entered in the Order Form", "and in the Reservation List",
                text::trim(row.number), text::trim(row.code) + " " + text::trim(row.name)}),
        cancel ? "REZERVACIJA JE UKINUTA" : "OK");
}

}  // namespace

ReservationSession& reservation_session() { return session::bound_state<ReservationSession>(); }

FreeStock free_stock(const docs::ReservationIndex& index, const std::string& MAG, const std::string& article,
                     const std::string& link, double stock) {
    const double others = articles::R2(index.reserved(MAG, article) - index.product_quantity(link));
    return FreeStock{others, articles::R2(stock - others)};
}

void refresh_free_stock(xbase::WorkArea& row, xbase::WorkArea& reservations, const std::string& MAG) {
    const std::string link = row.str("LINK_");
    const std::string article = text::trim(row.str("ROBS_"));
    const docs::ReservationIndex index =
        docs::ReservationIndex::read(reservations, MAG, docs::ReservationIndex::Query{MAG, {article}, {link}});
    const FreeStock now = free_stock(index, MAG, article, link, row.num("RABD_"));
    store(row, "RUCD_", now.others);
    store(row, "PPZD_", now.free);
    derive(row);
    row.commit();
}

bool read_free_stock(xbase::WorkArea& row, const std::string& MAG) {
    try {
        xbase::SelectionGuard keep;
        xbase::UseResult r = open_data_table(docs::kReservationsFile, "REZERVE", xbase::OpenMode::Shared);
        if (!r) return false;
        xbase::AreaHandle reservations = std::move(r.area);
        refresh_free_stock(row, *reservations, MAG);
        return true;
    } catch (const xbase::Error&) {
        return false;
    }
}

std::optional<Correction> check_reservation(xbase::WorkArea& list, double opening_reserved) {
    std::optional<Correction> out;
    const double entered = list.num("PPUD_");
    // The row's free figure as the caller read it just now; the acceptance
    // checks again under the list's lock.
    const double limit = std::max(0.0, std::min(list.num("PPZD_"), list.num("KOLI_")));
    const double allowed = std::clamp(entered, 0.0, limit);
    if (allowed != entered) {
        out = Correction{entered, store(list, "PPUD_", allowed)};
    }
    derive(list);
    if (list.num("PPUD_") != articles::R2(opening_reserved)) list.put("TARI_", std::string(" "));
    list.commit();
    return out;
}

std::string correction_text(const Correction& c, const std::string& unit) {
    const char* pic = "99,999,999,999.99";
    const std::string a = quantity_with_unit(c.entered, pic, unit);
    const std::string b = quantity_with_unit(c.value, pic, unit);
    // A negative entry is not "greater than" what can be reserved: it gets a line of its own.
    const bool negative = c.entered < 0;
    return joined({"R E Z E R V A C I J A  N I J E  U  R E D U",
                   "Rezervisana količina proizvoda koja je upisana " + a,
                   negative ? "manja je od nule, a rezervisati se ne može manje od nule"
                            : "veća je od količine koju je moguće rezervisati " + b,
                   "KORIGUJE SE NA KOLIČINU OD " + b, " ", "R E S E R V A T I O N  I S  N O T  O K ",
                   "Reserved quantity of product that is entered here " + a,
                   negative ? "is less than zero, and no less than zero can be reserved"
                            : "is greater than the quantity that can be reserved " + b,
                   "IT IS CORRECTED TO A QUANTITY OF " + b});
}

std::vector<xbase::TableSpec> reservation_tables(const std::string& items_file) {
    return {docs::data_table(docs::kReservationsFile, "REZERVE", xbase::OpenMode::Shared, {}, kNetReservations),
            docs::data_table(items_file, "oSTAVKE", xbase::OpenMode::Shared, {}, kNetItems)};
}

AcceptResult accept_reservation(const AcceptTables& t, const AcceptState& st, std::optional<Correction>* corrected,
                                ops::Journal* journal) {
    xbase::WorkArea& row = t.list;
    const std::string link = row.str("LINK_");
    if (text::is_blank(link)) return AcceptResult::Missing;
    const std::string article = text::trim(row.str("ROBS_"));

    // Every acceptance of the list takes this lock around its check and its
    // write, so two workstations cannot both reserve the same free stock.
    const docs::NumberingLock check(t.reservations);
    if (!check.held()) return AcceptResult::ReservationBusy;
    const docs::ReservationIndex index = docs::ReservationIndex::read(t.reservations, st.MAG);
    const std::optional<std::uint32_t> record = index.product_record(link);
    if (!record) return AcceptResult::Missing;
    // Free stock as the list holds it now, not as the work list was built.
    const auto [others, free] = free_stock(index, st.MAG, article, link, row.num("RABD_"));
    const double entered = row.num("PPUD_");
    const double reserved = std::clamp(entered, 0.0, std::max(0.0, std::min(free, row.num("KOLI_"))));
    const std::string mark = reserved == 0 ? " " : "R";

    const bool on_item =
        t.items.locate([&link](xbase::WorkArea& a) { return !a.deleted() && a.str("LINK_") == link; });
    if (!on_item) return AcceptResult::Missing;
    t.reservations.go_to(*record);
    if (!t.reservations.rlock()) return AcceptResult::ReservationBusy;
    if (!t.items.rlock()) {
        t.reservations.unlock();
        return AcceptResult::ItemBusy;
    }

    // The list's record and the item are written as one step: a failed write
    // puts back whichever was written, and the row's figures with them.
    const RowFigures was{row.num("PPUD_"), row.num("INTD_"), row.num("EXTD_"), row.str("TARI_"), row.num("RUCD_"),
                         row.num("PPZD_")};
    ops::UndoList undo;
    try {
        if (journal) {
            // Both records' figures as they are, so that a crash in between
            // leaves neither changed once the next acceptance has settled it.
            journal->overwriting(0, t.reservations, "UUID_", kListFigures);
            journal->overwriting(1, t.items, "LINK_", kItemWritten);
            journal->write();
        }
        store(row, "RUCD_", others);
        store(row, "PPZD_", free);
        if (reserved != entered) {
            store(row, "PPUD_", reserved);
            if (corrected) *corrected = Correction{entered, row.num("PPUD_")};
        }
        derive(row);
        undo.replacing(t.reservations, *record);
        t.reservations.put("KOLI_", row.num("PPUD_"));
        t.reservations.put("KOLP_", row.num("EXTD_"));
        t.reservations.put("DATETIME_", st.datetime);
        t.reservations.put("FLAG_", mark == "R");
        t.reservations.commit();
        undo.replacing(t.items, t.items.recno());
        for (const char* f : kItemFigures) t.items.put(f, row.num(f));
        t.items.put("TARI_", mark);
        t.items.commit();
        // Both are written: from here the acceptance stands.
        if (journal) journal->commit();
    } catch (const xbase::Error&) {
        if (undo.undo() && journal) journal->close();
        put_back(row, was);
        if (corrected) corrected->reset();
        unlock_both(t);
        throw;
    }
    undo.commit();
    if (journal) journal->close();
    unlock_both(t);

    row.put("TARI_", mark);
    row.commit();
    return AcceptResult::Accepted;
}

AcceptResult cancel_reservation(const AcceptTables& t, const AcceptState& st, double& cancelled,
                                ops::Journal* journal) {
    xbase::WorkArea& row = t.list;
    const RowFigures before{row.num("PPUD_"), row.num("INTD_"), row.num("EXTD_"), row.str("TARI_"), row.num("RUCD_"),
                            row.num("PPZD_")};
    cancelled = before.ppud;
    row.put("PPUD_", 0.0);
    row.put("TARI_", std::string(" "));
    derive(row);
    std::optional<AcceptResult> r;
    try {
        r = accept_reservation(t, st, nullptr, journal);
    } catch (const xbase::Error&) {
        put_back(row, before);
        throw;
    }
    if (*r != AcceptResult::Accepted) put_back(row, before);
    row.commit();
    return *r;
}

AcceptResult store_reservation(xbase::WorkArea& list, const std::string& items_file, const AcceptState& st,
                               std::optional<Correction>* corrected) {
    return with_accept_tables(list, items_file, journal_what(list, false), [&](const AcceptTables& t, ops::Journal& j) {
        return accept_reservation(t, st, corrected, &j);
    });
}

AcceptResult store_cancellation(xbase::WorkArea& list, const std::string& items_file, const AcceptState& st,
                                double& cancelled) {
    return with_accept_tables(list, items_file, journal_what(list, true), [&](const AcceptTables& t, ops::Journal& j) {
        return cancel_reservation(t, st, cancelled, &j);
    });
}

void KONTROLA_REZERVACIJE(const std::function<void()>& refresh) {
    xbase::SelectionGuard keep;
    xbase::WorkArea* list = xbase::area(kWorkListAlias);
    if (!list || list->eof()) return;
    const double opening = reservation_session().xSTARI_PPUD.value_or(list->num("PPUD_"));
    // What is free now, not when the dialog opened; a list that cannot be
    // read leaves the row's figure.
    (void)read_free_stock(*list, session::session().object.MAG);
    const std::optional<Correction> c = check_reservation(*list, opening);
    // The dialog shows the corrected figures before the box tells of them.
    if (refresh) refresh();
    if (c) tolmir::C_GRESKA(correction_text(*c, list->str("MERA_")), "RESERVED");
}

bool PRIHVATI_REZERVACIJU(int mode, const std::function<void()>& refresh) {
    xbase::SelectionGuard keep;
    xbase::WorkArea* list = xbase::area(kWorkListAlias);
    if (!list || list->eof()) return false;
    const RowNames row = row_names(*list);
    const AcceptState st = accept_state();
    std::optional<Correction> corrected;
    const AcceptResult r = store_reservation(*list, session::session().docs.Sta_dok, st, &corrected);
    if (refresh) refresh();
    tell_busy(r);
    // Another workstation reserved part of the free stock since the list was built.
    if (corrected) tolmir::C_GRESKA(correction_text(*corrected, row.unit), "RESERVED");
    if (mode != 1) return r == AcceptResult::Accepted;
    return ops::show(reservation_outcome(r, false, list->num("PPUD_"), row));
}

bool UKINI_REZERVACIJU() {
    xbase::SelectionGuard keep;
    xbase::WorkArea* list = xbase::area(kWorkListAlias);
    if (!list || list->eof()) return false;
    const RowNames row = row_names(*list);
    const AcceptState st = accept_state();
    double cancelled = 0;
    const AcceptResult r = store_cancellation(*list, session::session().docs.Sta_dok, st, cancelled);
    tell_busy(r);
    return ops::show(reservation_outcome(r, true, cancelled, row));
}

}  // namespace planning
