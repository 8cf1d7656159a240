#include <algorithm>

#include "articles/article_prices.h"
#include "docs/reservation_records.h"
#include "maker/tolmir.h"
#include "planning/planning_state.h"
#include "planning/reservation.h"
#include "planning/work_list.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace planning {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kNetReservations = "LISTA REZERVACIJA";
constexpr const char* kNetItems = "STAVKE NARUDŽBENICE";

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + kCrLf;
    return out;
}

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

// What a row held, to put back when a cancellation could not be stored.
struct RowFigures {
    double ppud = 0, intd = 0, extd = 0;
    std::string tari;
};

// The tables of one acceptance, opened for the work list's row; a table that
// cannot be opened gives the result that names it.
struct OpenedTables {
    xbase::AreaHandle reservations, items;
    std::optional<AcceptResult> failed;
};

OpenedTables open_accept_tables() {
    OpenedTables t;
    try {
        xbase::UseResult rez = open_data_table(docs::kReservationsFile, "REZERVE", xbase::OpenMode::Shared);
        if (!rez) {
            t.failed = AcceptResult::ReservationBusy;
            return t;
        }
        t.reservations = std::move(rez.area);
        xbase::UseResult items = open_data_table(session::session().Sta_dok, "oSTAVKE", xbase::OpenMode::Shared);
        if (!items) {
            t.reservations.reset();
            t.failed = AcceptResult::ItemBusy;
            return t;
        }
        t.items = std::move(items.area);
    } catch (const xbase::Error&) {
        t.reservations.reset();
        t.items.reset();
        t.failed = AcceptResult::Missing;
    }
    return t;
}

AcceptState accept_state() {
    return AcceptState{session::session().MAG, today_text() + " " + time_text()};
}

// The network message for a busy table; nothing for the other outcomes.
void tell_busy(AcceptResult r) {
    if (r == AcceptResult::ReservationBusy) tolmir::S_NET(kNetReservations);
    if (r == AcceptResult::ItemBusy) tolmir::S_NET(kNetItems);
}

// Runs op on the work list's row with the acceptance's tables open; the tables
// are closed before it returns.
template <class Op>
AcceptResult with_accept_tables(xbase::WorkArea& list, Op op) {
    OpenedTables t = open_accept_tables();
    if (t.failed) return *t.failed;
    AcceptResult r = op(AcceptTables{list, *t.reservations, *t.items});
    try {
        t.reservations.close();
        t.items.close();
    } catch (const xbase::Error&) {
        r = AcceptResult::Missing;
    }
    return r;
}

}  // namespace

ReservationSession& reservation_session() {
    static ReservationSession s;
    return s;
}

std::optional<Correction> check_reservation(xbase::WorkArea& list, double opening_reserved) {
    std::optional<Correction> out;
    const double entered = list.num("PPUD_");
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
    return joined({"R E Z E R V A C I J A  N I J E  U  R E D U",
                   "Rezervisana količina proizvoda koja je upisana " + a,
                   "veća je od količine koju je moguće rezervisati " + b, "KORIGUJE SE NA KOLIČINU OD " + b, " ",
                   "R E S E R V A T I O N  I S  N O T  O K ", "Reserved quantity of product that is entered here " + a,
                   "is greater than the quantity that can be reserved " + b, "IT IS CORRECTED TO A QUANTITY OF " + b});
}

AcceptResult accept_reservation(const AcceptTables& t, const AcceptState& st) {
    xbase::WorkArea& row = t.list;
    const std::string link = row.str("LINK_");
    if (text::is_blank(link)) return AcceptResult::Missing;
    const double reserved = row.num("PPUD_");
    const std::string mark = reserved == 0 ? " " : "R";

    const bool on_record = t.reservations.locate([&](xbase::WorkArea& a) {
        return !a.deleted() && docs::is_product_record_of(docs::reservation_record(a), link, st.MAG);
    });
    const bool on_item =
        t.items.locate([&link](xbase::WorkArea& a) { return !a.deleted() && a.str("LINK_") == link; });
    if (!on_record || !on_item) return AcceptResult::Missing;
    if (!t.reservations.rlock()) return AcceptResult::ReservationBusy;
    if (!t.items.rlock()) {
        t.reservations.unlock();
        return AcceptResult::ItemBusy;
    }

    t.reservations.put("KOLI_", reserved);
    t.reservations.put("KOLP_", row.num("EXTD_"));
    t.reservations.put("DATETIME_", st.datetime);
    t.reservations.put("FLAG_", mark == "R");
    for (const char* f : kItemFigures) t.items.put(f, row.num(f));
    t.items.put("TARI_", mark);
    t.reservations.unlock();
    t.items.unlock();
    t.reservations.commit();
    t.items.commit();

    row.put("TARI_", mark);
    row.commit();
    return AcceptResult::Accepted;
}

AcceptResult cancel_reservation(const AcceptTables& t, const AcceptState& st, double& cancelled) {
    xbase::WorkArea& row = t.list;
    const RowFigures before{row.num("PPUD_"), row.num("INTD_"), row.num("EXTD_"), row.str("TARI_")};
    cancelled = before.ppud;
    row.put("PPUD_", 0.0);
    row.put("TARI_", std::string(" "));
    derive(row);
    const AcceptResult r = accept_reservation(t, st);
    if (r != AcceptResult::Accepted) {
        row.put("PPUD_", before.ppud);
        row.put("INTD_", before.intd);
        row.put("EXTD_", before.extd);
        row.put("TARI_", before.tari);
    }
    row.commit();
    return r;
}

void KONTROLA_REZERVACIJE() {
    xbase::SelectionGuard keep;
    xbase::WorkArea* list = xbase::area(kWorkListAlias);
    if (!list || list->eof()) return;
    const double opening = reservation_session().xSTARI_PPUD.value_or(list->num("PPUD_"));
    const std::optional<Correction> c = check_reservation(*list, opening);
    if (c) tolmir::C_GRESKA(correction_text(*c, list->str("MERA_")), "RESERVED");
}

bool PRIHVATI_REZERVACIJU(int mode) {
    xbase::SelectionGuard keep;
    xbase::WorkArea* list = xbase::area(kWorkListAlias);
    if (!list || list->eof()) return false;
    const std::string number = list->str("BRJ0_"), code = list->str("ROBS_"), name = list->str("ROBN_");
    const std::string unit = list->str("MERA_");
    const AcceptState st = accept_state();
    const AcceptResult r =
        with_accept_tables(*list, [&st](const AcceptTables& t) { return accept_reservation(t, st); });
    tell_busy(r);
    if (mode != 1) return r == AcceptResult::Accepted;
    if (r != AcceptResult::Accepted) {
        tolmir::C_GRESKA(joined({"GREŠKA: REZERVISANJE NIJE USPELO", "PONOVITI OPERACIJU REZERVISANJA.", " ",
                                 "ERROR: RESERVATION FAILED", "RETRY RESERVATION OPERATION."}),
                         "ERROR");
        return false;
    }
    tolmir::C_PORUKA(joined({"R E S E R V E D  T O", " ",
                             "     " + quantity_with_unit(list->num("PPUD_"), "999,999,999.99", unit), " ",
                             "Upisano u Narudžbenicu ", "i u Listu Rezervacija ", "Entered in the Order Form",
                             "and in the Reservation List", text::trim(number),
                             text::trim(code) + " " + text::trim(name)}),
                     "OK");
    return true;
}

bool UKINI_REZERVACIJU() {
    xbase::SelectionGuard keep;
    xbase::WorkArea* list = xbase::area(kWorkListAlias);
    if (!list || list->eof()) return false;
    const std::string number = list->str("BRJ0_"), code = list->str("ROBS_"), name = list->str("ROBN_");
    const std::string unit = list->str("MERA_");
    const AcceptState st = accept_state();
    double cancelled = 0;
    const AcceptResult r = with_accept_tables(
        *list, [&](const AcceptTables& t) { return cancel_reservation(t, st, cancelled); });
    tell_busy(r);
    if (r != AcceptResult::Accepted) {
        tolmir::C_GRESKA(joined({"GREŠKA: UKIDANJE REZERVACIJE NIJE USPELO", "PONOVITI OPERACIJU UKIDANJA REZERVACIJE",
                                 " ", "ERROR: RESERVATION CANCEL FAILED", "REPEAT OPERATION OF CANCELING RESERVATION"}),
                         "ERROR");
        return false;
    }
    tolmir::C_PORUKA(joined({"RESERVATION CANCELED FOR", " ",
                             "     " + quantity_with_unit(cancelled, "999,999,999.99", unit), " ",
                             "Upisano u Narudžbenicu ", "i u Listu Rezervacija ", "Entered in the Order Form",
                             "and in the Reservation List", text::trim(number),
                             text::trim(code) + " " + text::trim(name)}),
                     "REZERVACIJA JE UKINUTA");
    return true;
}

}  // namespace planning
