/*
 * Runs the two order-wide entries of the order list: reserving an order's products and cancelling
 * all their reservations. Each entry fills the shared session from the order, builds a bilingual
 * explanation from it and puts that to the user. Only after a yes does it ask for the work list
 * and open it for the second stage, which is the reservation window or a walk that cancels row by
 * row. The session is emptied at the end, after a refusal too, so that values of one order do not
 * linger for the next.
 */
#include "maker/tolmir.h"
#include "ops/order_ref.h"
#include "planning/planning_state.h"
#include "planning/reservation.h"
#include "planning/work_list.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace planning {

namespace {

constexpr const char* kCrLf = "\r\n";

// Each line gets its CR LF, the last one too, so joined({"a", ""}) gives "a" followed by two line
// breaks.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + kCrLf;
    return out;
}

// The order's values from its record.
void take_order(const std::optional<ops::OrderRef>& order, bool trimmed) {
    ReservationSession& rs = reservation_session();
    // Clearing comes before the test for an order, so a missing order leaves blank values in the
    // boxes instead of those of the order handled before. It also drops xSTARI_PPUD, the quantity
    // an earlier dialog opened with.
    rs = {};
    if (!order) return;
    // The trimmed flag touches BRJ0_ and DOBN_ only; DOBS_ and UUID_ are stored as read in both
    // cases. The cancelling entry passes true and puts the number at the end of a box title; the
    // reserving entry passes false.
    rs.yBRJ0 = trimmed ? text::trim(order->BRJ0_) : order->BRJ0_;
    rs.yDAT0 = order->DAT0_;
    rs.yDOBS = order->str("DOBS_");
    rs.yDOBN = trimmed ? text::trim(order->str("DOBN_")) : order->str("DOBN_");
    rs.yUUID = order->UUID_;
    // Works from the yDAT0 set above, so it has to stay after that assignment.
    rs.cDAT0 = date_text(rs.yDAT0);
}

// The number stands twice in each language, in the heading block and in the closing sentence about
// marking the goods, so a change of wording has to keep both places.
std::string reserve_text(const ReservationSession& o) {
    return joined({"REZERVIŠI PROIZVODE",
                   "",
                   "Rezervisanje proizvoda za NARUDŽBENICU KUPCA:",
                   "  " + o.yBRJ0 + "  " + o.cDAT0,
                   "  " + o.yDOBS + "  " + o.yDOBN,
                   "",
                   "Proizvodi koji su upisani u Narudžbinu kupca a koji su",
                   "ovog momenta dostupni na zalihama: nisu rezervisani i",
                   "rezervacijom količine iz Narudžbenice neće sići ispod",
                   "minimalnih zaliha (ako se radi sa minimalnim zalihama)",
                   "",
                   "Lista se ovom operacijom upisuje na zalihe proizvoda, da",
                   "bi se proizvodi na zalihama rezervisali za Narudžbinu.",
                   "",
                   "Posle ovog programskog rezervisanja treba na zalihama",
                   "izvršiti izdvajanje na posebno mesto i obeležavanje ili",
                   "označavanje količine rezervisanih proizvoda brojem ovog",
                   "dokumenta odnosno NARUDŽBENICE " + o.yBRJ0,
                   "",
                   "",
                   "RESERVE PRODUCTS",
                   "",
                   "Reserving products for the BUYER'S ORDER:",
                   "  " + o.yBRJ0 + " " + o.cDAT0,
                   "  " + o.yDOBS + " " + o.yDOBN,
                   "",
                   "Products that are entered in the Buyer's Order and that",
                   "are currently available in stock: are not reserved and",
                   "by reserving the quantity from the Order, it will not",
                   "fall below the minimum stock (if working with minimum",
                   "stock)",
                   "",
                   "The list is entered into the product stock with this",
                   "operation, in order to reserve the products in stock",
                   "for the Order.",
                   "",
                   "After this program reservation, the stock should be",
                   "separated to a special place and the quantity of",
                   "reserved products should be marked or marked with the",
                   "number of this document or ORDER " + o.yBRJ0});
}

// Here the number is only in the two heading blocks; the box title carries it as well.
std::string cancel_text(const ReservationSession& o) {
    return joined({"AUTOMATSKO UKIDANJE REZERVACIJE",
                   "ukidanje rezervacije svih proizvoda iz NARUDŽBENICE:",
                   "  " + o.yBRJ0 + "  " + o.cDAT0,
                   "  " + o.yDOBS + "  " + o.yDOBN,
                   "",
                   "Za Proizvode koji su upisani u Narudžbenicu a koji su ovog",
                   "momenta rezervisani na zalihama u količinama iz Narudžbenice,",
                   "iz operacije:",
                   "          [ Napravi rezervaciju dostupnih proizvoda ]",
                   "ovom operacijom ukida se rezervacija i ovi proizvodi postaju",
                   "dostupni za ostale potrebe.",
                   "Posle ovog knjigovodstvenog ukidanja rezervacije obavezno",
                   "treba u magacinu na zalihama izvršiti uklanjanje oznaka za",
                   "rezervaciju sa rezervisanih i izdvojenih proizvoda za ovu",
                   "narudžbenicu.",
                   "",
                   "AUTOMATIC RESERVATION CANCELLATION",
                   "Canceling reservation of all products from PURCHASE ORDER:",
                   "  " + o.yBRJ0 + "  " + o.cDAT0,
                   "  " + o.yDOBS + "  " + o.yDOBN,
                   "For Products that are entered in the Purchase Order and that",
                   "are currently reserved in stock in the quantities from the",
                   "Purchase Order, from the operation:",
                   "          [ Make a reservation of available products ]",
                   "This operation cancels the reservation and these products",
                   "become available for other needs.",
                   "After this accounting cancellation of reservation, it is",
                   "mandatory to remove reservation marks from reserved and",
                   "separated products for this purchase order in inventory",
                   "warehouse."});
}


}  // namespace

void PROIZVODI_REZERVISANJE() {
    xbase::SelectionGuard keep;
    take_order(ops::OrderRef::selected(), false);
    // A copy, so the text keeps the values taken here even if the session is rewritten later, as
    // the help page does.
    const ReservationSession order = reservation_session();
    // A refusal in the box ends the condition before the work list is asked for, so that call has
    // to stay second.
    if (tolmir::C_NEDA(reserve_text(order), "REZERVIŠI PROIZVODE - RESERVE PRODUCTS") &&
        POSTOJI_RADNA_LISTA_PROIZVODA()) {
        with_work_list([] { PROIZVODI_REZERVISANJE_SPISAK(); });
    }
    // Reached after a refusal and when there is no work list, too.
    reservation_session() = {};
}

void UKINI_REZERVACIJU_ALL() {
    xbase::SelectionGuard keep;
    xbase::WorkArea* list = xbase::area("oSPISAK");
    // The area is looked up by name and may not be open; the empty optional then gives blank
    // values instead of a null dereference.
    take_order(list ? ops::OrderRef::at(*list) : std::nullopt, true);
    const ReservationSession order = reservation_session();
    if (tolmir::C__NEDA(cancel_text(order), "UKINI REZERVACIJU - CANCEL RESERVATION " + order.yBRJ0, 0,
                        "8.Consolas") &&
        POSTOJI_RADNA_LISTA_PROIZVODA()) {
        with_work_list([] { UKINI_REZERVACIJU_ALL__(); });
    }
    reservation_session() = {};
}

// Expects the work list to be open already, as with_work_list provides above; without it the
// function returns with no box at all. Every row's cancellation tells its own outcome, and one
// summary box follows the walk.
void UKINI_REZERVACIJU_ALL__() {
    xbase::SelectionGuard keep;
    xbase::WorkArea* list = xbase::area(kWorkListAlias);
    if (!list) return;
    bool all = true;
    // The call stands left of the && so that a failed row does not stop the rest: with three rows
    // of which the second fails, all goes true, false, false, yet the third is still cancelled.
    // Turned round, the rows after the first failure would be passed over. A list without rows
    // leaves all true. The cancellation must leave the list on its row, since skip moves on from
    // there.
    for (list->go_top(); !list->eof(); list->skip()) all = UKINI_REZERVACIJU() && all;
    xbase::WorkArea* order = xbase::area("oSPISAK");
    // With the order list closed or past its end the number is empty, and the summary box is still
    // shown.
    const std::string nr = order && !order->eof() ? text::trim(order->str("BRJ0_")) : std::string();
    if (all) {
        tolmir::C_PORUKA(joined({"OK: UKINUTA JE REZERVACIJA ZA SVE PROIZVODE", "       IZ PORUDŽBENICE BROJ " + nr, " ",
                                 "OK: RESERVATION HAS BEEN CANCELLED  ", "       FOR ALL PRODUCTS FROM ORDER " + nr}),
                         "CANCELED RESERVATION");
    } else {
        tolmir::C_GRESKA(joined({"GREŠKA: UKIDANJE REZERVACIJE NIJE USPELO", "PONOVITI OPERACIJU UKIDANJA REZERVACIJE",
                                 " ", "ERROR: RESERVATION CANCEL FAILED", "REPEAT OPERATION OF CANCELING RESERVATION"}),
                         "ERROR");
    }
}

}  // namespace planning
