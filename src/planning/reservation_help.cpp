/*
 * Builds the bilingual help page of the reservation window and shows it in the text viewer. The
 * page is a fixed table of lines with four markers, standing for the order's number, its date and
 * the customer's code and name. HELP_PROGRAMA takes three of these values from the order list's
 * current record and the date from the shared session, has the lines filled and joined, writes
 * them to a text file in code page 1250 and opens that file. The line builder uses neither tables
 * nor session, so it works for any values handed to it.
 */
#include <fstream>

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "planning/planning_state.h"
#include "planning/reservation.h"
#include "platform/dialogs/ui.h"
#include "platform/text/codepage.h"
#include "platform/text/lines.h"
#include "platform/xbase/workarea.h"

namespace planning {

namespace {

// The same heading is also typed out as the third entry of the table below, so a change of wording
// has to be made in both places.
constexpr const char* kHelpTitle = "PROIZVODI NA ZALIHAMA MAGACINA PROIZVODA - REZERVISANJE";

// The help text with "&name" for the order's values.
const char* const kHelp[] = {
    "  16-08-2025",
    "",
    "  PROIZVODI NA ZALIHAMA MAGACINA PROIZVODA - REZERVISANJE",
    "  PRODUCTS IN STOCK PRODUCT WAREHOUSE - RESERVATION",
    "  -------------------------------------------------------",
    "",
    "    FUNKCIJA",
    "    REZERVISANJE PROIZVODA ZA NARUDŽBENICU",
    "    UKIDANJE REZERVISANJA ZA NARUDŽBENICU",
    "    ŠTAMPA LISTE REZERVISANIH PROIZVODA ZA NARUDŽBENICU",
    "",
    "    FUNCTION",
    "    RESERVING PRODUCTS FOR AN ORDER ORDER",
    "    CANCELING RESERVATIONS FOR AN ORDER ORDER",
    "    PRINTING LIST OF RESERVED PRODUCTS FOR AN ORDER ORDER",
    "",
    "",
    "",
    "  FUNKCIJA",
    "  --------",
    "",
    "  Kada od naručioca (kupca ili sopstvenog magacina za zalihe)",
    "  stigne narudžbenica sa listom naručenih proizvoda, izvode se",
    "  sledeće operacije:",
    "",
    "    - utvrđuje se naručena količina za svaki naručeni proizvod",
    "    - utvrđuje se zaliha proizvoda u magacinu",
    "    - utvrđuje se količina proizvoda koja je već rezervisana",
    "      na zalihama",
    "    - utvrđuje se količina proizvoda na zalihama koja nije",
    "      rezervisana",
    "    - upisuje se nova količina koja se rezerviše za ovu",
    "      narudžbenicu",
    "    - nova rezervisana količina se oduzima od nerezervisane",
    "      količine, za svaki proizvod",
    "    - utvrđuje se nova rezervisana količina na zalihama",
    "    - utvrđuje se količina proizvoda koju treba proizvesti kako",
    "      bi postojeća rezervisana količina i proizvedena količina",
    "      bile jednake naručenoj količini, za svaki proizvod",
    "",
    "      Formiraju se Liste:",
    "",
    "      Lista rezervisanih proizvoda dostavlja se u magacin, da bi",
    "      se ti proizvodi na zalihama izdvojili na posebno mesto i",
    "      obeležili putem ove liste.",
    "",
    "",
    "      Lista poručenih proizvoda dostavlja se licu ili službi",
    "      koja planira proizvodnju i pravi proizvodni nalog za",
    "      nedostajuće proizvode.",
    "",
    "",
    "",
    "  FUNCTION",
    "  --------",
    "",
    "  When an order with a list of ordered products arrives from",
    "  the orderer (a customer or the firm's own stock warehouse),",
    "  the following operations are carried out:",
    "",
    "    - determining the ordered quantity of each ordered product",
    "    - determining the stock of the product in the warehouse",
    "    - determining the quantity of the product already reserved",
    "      in stock",
    "    - determining the quantity of the product in stock that is",
    "      not reserved",
    "    - entering the new quantity reserved for this",
    "      order",
    "    - deducting the new reserved quantity from the unreserved",
    "      quantity, for each product",
    "    - determining the new reserved quantity in stock",
    "    - determining the quantity of products to be produced so that",
    "      the existing reserved quantity and the produced quantity",
    "      are equal to the ordered quantity, for each product",
    "",
    "    Lists are formed:",
    "",
    "    The list of reserved products is delivered to the warehouse,",
    "    so that these products in stock are set apart in a separate",
    "    place and marked by means of this list.",
    "",
    "    The list of ordered products is delivered to the person or",
    "    department that plans production and makes the production",
    "    order for the missing products.",
    "",
    "",
    "",
    "  REZERVIŠI PROIZVODE NA ZALIHAMA",
    "  -------------------------------",
    "",
    "  Rezervisanje proizvoda za NARUDŽBENICU KUPCA:",
    "    &yBRJ0  &cDAT0",
    "    &yDOBS  &yDOBN",
    "",
    "  Rezervišu se proizvodi iz narudžbenice koji su ovog momenta",
    "  dostupni na zalihama, odnosno nisu rezervisani, i koji",
    "  rezervacijom neće sići ispod minimalnih zaliha (ako se radi",
    "  sa minimalnim zalihama).",
    "",
    "  Ovom operacijom lista se upisuje na zalihe proizvoda, da bi",
    "  se proizvodi na zalihama rezervisali za narudžbenicu.",
    "",
    "  Posle ovog programskog rezervisanja treba na zalihama",
    "  izvršiti izdvajanje na posebno mesto i obeležavanje ili",
    "  označavanje količine rezervisanih proizvoda brojem ovog",
    "  dokumenta odnosno NARUDŽBENICE &yBRJ0",
    "  (ova oznaka je LISTA REZERVISANIH PROIZVODA za &yBRJ0)",
    "",
    "",
    "  RESERVE PRODUCTS IN STOCK",
    "  -------------------------",
    "",
    "  Reserving products for the BUYER'S ORDER:",
    "    &yBRJ0 &cDAT0",
    "    &yDOBS &yDOBN",
    "",
    "  The products of the order that are reserved are those that",
    "  are available in stock at this moment, that is, those that",
    "  are not reserved, and that will not fall below the minimum",
    "  stock by the reservation (if working with minimum",
    "  stock).",
    "",
    "  With this operation the list is entered into the product",
    "  stock, in order to reserve the products in stock for the",
    "  order.",
    "",
    "  After this program reservation, the stock should be",
    "  separated to a special place and the quantity of",
    "  reserved products should be marked with the",
    "  number of this document or ORDER &yBRJ0",
    "  (this tag is the LIST OF RESERVED PRODUCTS for &yBRJ0)",
    "",
    "",
    "",
    "",
    "  R E Z E R V A C I J A",
    "",
    "  Rezervacija količine proizvoda na zalihama biće ispravna",
    "  samo ako je ispravna trenutna zaliha proizvoda u magacinu",
    "  (zaliha manja od nule - negativna zaliha - neispravna je)",
    "  i ako je ispravna trenutna rezervisana količina proiizvoda",
    "  na zalihama - odnosno lista rezervisanih proizvoda.",
    "",
    "   Rezervacija količine proizvoda na zalihama biće izvršena",
    "   samo komandom [ OK PRIHVATI ] i dobiće oznaku R",
    "",
    "   Ako je Rezervisana količina proizvoda koja je upisana",
    "   veća od količine koju je moguće rezervisati, automatski",
    "   se KORIGUJE SE NA KOLIČINU KOJU JE MOGUĆE REZERVISATI",
    "",
    "",
    "",
    "",
    "  R E S E R V A T I O N",
    "",
    "  Reservation of quantity of product in stock will be correct",
    "  only if current stock of product in the warehouse is correct",
    "  (stock less than zero - negative stock - is incorrect)",
    "  and if the current reserved quantity of the product",
    "  in stock - i.e. the list of reserved products is correct.",
    "",
    "   Reservation of the quantity of products in stock will only",
    "   be made by the command [ OK ACCEPT ] and gets the R mark",
    "",
    "   If the Reserved quantity of the product entered is greater",
    "   than the quantity that can be reserved, it is automatically",
    "   CORECTED TO THE QUANTITY THAT CAN BE RESERVED",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "  UKINI REZERVACIJU PROIZVODA NA ZALIHAMA",
    "  ---------------------------------------",
    "",
    "  Ukidanje rezervacije proizvoda za NARUDŽBENICU KUPCA:",
    "    &yBRJ0  &cDAT0",
    "    &yDOBS  &yDOBN",
    "",
    "  Za proizvode iz narudžbenice koji su ovog momenta",
    "  rezervisani na zalihama u količinama iz narudžbenice",
    "  operacijom",
    "            [ Napravi rezervaciju dostupnih proizvoda ]",
    "  ova operacija ukida rezervaciju i ti proizvodi postaju",
    "  dostupni za ostale potrebe.",
    "",
    "  Ukidanje rezervacije ovom operacijom upisuje se na zalihe",
    "  proizvoda.",
    "",
    "  Posle ovog knjigovodstvenog ukidanja rezervacije treba sa",
    "  rezervisanih i izdvojenih proizvoda na zalihama ukloniti",
    "  oznake za rezervaciju.",
    "",
    "",
    "",
    "  CANCEL RESERVATION OF PRODUCTS IN STOCK",
    "  ---------------------------------------",
    "",
    "  Cancellation of product reservation for the BUYER'S ORDER:",
    "  &yBRJ0 &cDAT0",
    "  &yDOBS &yDOBN",
    "",
    "  For the products of the order that are reserved in stock at",
    "  this moment in the quantities of the order by the operation",
    "  of",
    "             [ Make a reservation of available products ]",
    "  this operation cancels the reservation and these products",
    "  become available for other needs.",
    "",
    "  The cancellation of the reservation is entered into the",
    "  product stock with this operation.",
    "",
    "  After this accounting cancellation of the reservation, the",
    "  reservation marks must be removed from the reserved and",
    "  separated products in stock.",
    "",
    "",
    "",
    "",
    "",
};

// Replaces the four placeholders, and nothing else, by their values.
std::string filled(std::string line, const std::string& number, const std::string& date, const std::string& code,
                   const std::string& name) {
    // The table points at the arguments instead of copying them, which is enough because it lives
    // no longer than this call. All four keys are six characters long and differ from each other,
    // so at most one can match at a position and their order here does not matter. A new marker in
    // the help text needs a row here, otherwise it is printed as typed.
    const std::pair<const char*, const std::string*> values[] = {
        {"&yBRJ0", &number}, {"&cDAT0", &date}, {"&yDOBS", &code}, {"&yDOBN", &name}};
    std::string out;
    // One pass from left to right, with i moved on in the body and not in the loop header. For "
    // &yBRJ0 &cDAT0" with number 125 the four spaces are copied, the key matches at 4 and i goes
    // to 10, the space there is copied, and the date's key matches at 11 and ends the line at 17.
    for (std::size_t i = 0; i < line.size();) {
        // The break below leaves only the inner loop, so this flag has to tell the outer one that
        // a marker was handled.
        bool replaced = false;
        for (const auto& [name_of, value] : values) {
            const std::string_view key(name_of);
            // Near the end of the line compare takes only the characters that are left, so a
            // cut-off marker such as "&yBR" is unequal and stays as text. Since i is below the
            // size here, compare cannot throw for its position.
            if (line.compare(i, key.size(), key) == 0) {
                // An empty value makes the marker vanish while the spaces around it stay. Nothing
                // is wrapped or padded, so a long customer name simply makes the line longer.
                out += *value;
                // Steps over the key in the source line, not over the inserted value. The value is
                // therefore never searched again, and a customer name that happens to contain
                // "&yBRJ0" is printed literally.
                i += key.size();
                replaced = true;
                break;
            }
        }
        // Copies one byte. The keys are plain ASCII, so the bytes of a multi-byte letter pass
        // through in order and unbroken. Without the test, the character after each marker would
        // be copied unexamined, and a marker at the end of a line would add a null character.
        if (!replaced) out += line[i++];
    }
    return out;
}

}  // namespace

std::vector<std::string> reservation_help_lines(const std::string& number, const std::string& date,
                                                const std::string& code, const std::string& name) {
    // The page opens with a blank line, so every entry of the table lands one line further down,
    // and the result has one line more than the table.
    std::vector<std::string> out = {""};
    // Every line goes through the replacement, also those without a marker, which come back
    // unchanged. A marker can thus be put into any line of the table without a change here.
    for (const char* l : kHelp) out.push_back(filled(l, number, date, code, name));
    return out;
}

namespace reservation {

// Besides showing the page, this rewrites the number, code and name in the shared session with the
// fields as read, even where the entry had stored them trimmed. The rest of the session is left
// alone.
void HELP_PROGRAMA() {
    ReservationSession& rs = reservation_session();
    xbase::WorkArea* order = xbase::area("oSPISAK");
    // Covers both an order list that is not open and one standing past its last record. The page
    // is shown in either case, with these three values blank.
    const bool on = order && !order->eof();
    rs.yBRJ0 = on ? order->str("BRJ0_") : std::string();
    rs.yDOBS = on ? order->str("DOBS_") : std::string();
    rs.yDOBN = on ? order->str("DOBN_") : std::string();
    // Has to follow the three assignments above, since it reads them back from the session. The
    // date cDAT0 is not worked out here: it is whatever the running entry put there, and blank
    // once the session has been cleared.
    const std::string body = text::crlf_lines(reservation_help_lines(rs.yBRJ0, rs.cDAT0, rs.yDOBS, rs.yDOBN));
    // The same path serves for writing and for viewing, so it is fetched once and kept.
    const std::string file = tolmirx::CTXT();
    {
        // Binary mode matters because the body already has CR LF line ends; text mode on Windows
        // would turn each into CR CR LF. The truncation removes a longer earlier page, whose tail
        // would otherwise show below this one. The stream lives in its own block so that it is
        // flushed and closed before the viewer opens the file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        // The conversion is done on the whole joined page, after the values are in, so the
        // customer's name is converted together with the fixed text. Code page 1250 has the
        // Serbian Latin letters, such as Š, Ž and Č, as single bytes.
        out << text::to_cp1250(body);
    }
    // The viewer is titled by the help's heading; its first line is only the
    // text's date.
    tolmirx::C_EDIT(file, kHelpTitle, {}, tolmir::FONT_CODEPAGE(10, "Consolas", 238, false));
    // Comes after the viewer call, so that keys still waiting by then do not act on the window
    // from which the help was asked for.
    dialogs::ui().drop_typeahead();
}

}  // namespace reservation

}  // namespace planning
