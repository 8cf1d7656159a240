/*
 * Turns an order's work list into one of two text reports in Serbian or English and hands the
 * written file to the report engine. A public entry asks its question, has the work list checked
 * and opened, and passes its worker as a callback. The worker finds the open areas by alias,
 * gathers the order's identity, the session values and the orderer's data, and only then calls a
 * line builder. The builders return plain strings and touch no file, so layout can be changed
 * apart from writing and hand-off. What the steps share is the work list area itself: its record
 * position moves with each pass, so a reader goes to the top before it starts.
 */
#include "planning/product_reports.h"

#include <filesystem>
#include <system_error>

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "planning/planning_state.h"
#include "planning/work_list.h"
#include "platform/text/lines.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "printouts/text_report.h"
#include "session/session.h"

namespace planning {

namespace {

// The line break given to the wrapping routine for descriptions; the report's own lines carry
// none, as ReportFile gets them one at a time.
constexpr const char* kCrLf = "\r\n";
constexpr const char* kNoDescription = "Proizvod nema tekstualni opis - The product has no text description.";
// One text for opening the notice and for closing it, so that both calls name the same notice.
constexpr const char* kProcessing = "Obrada podataka";

// Cuts first and pads second, so the result is exactly w long whatever comes in: "Primio:" at 30
// gives its 7 characters and 23 blanks. Padding alone would let a long name push the right-hand
// column of the sign-off out of place.
std::string pad(const std::string& s, std::size_t w) { return text::pad_right(text::left(s, w), w); }

// The issuer label of the English forms.
std::string issuer_label(const OrdererData& who) {
    // Only the first 14 characters are compared, the length of "ODGOVORNO LICE", so a stored text
    // that goes on after those words still matches. Any other text, the empty default included,
    // gives "PLANNING". The Serbian forms print KOPRAVI_ itself and do not come here.
    const std::string kind = text::trim(who.KOPRAVI_);
    return text::left(kind, 14) == "ODGOVORNO LICE" ? "RESPONSIBLE PERSON" : "PLANNING";
}

// Takes the session's values once, so the header and the sign-off of a report show the same moment
// however long the lines take to build. The user name is trimmed here, while MAG_NAZ stays as
// stored and is trimmed where it is printed.
ReportContext context_now() {
    const session::Session& s = session::session();
    ReportContext c;
    c.english = s.english();
    c.MAG = s.object.MAG;
    c.MAG_NAZ = s.object.MAG_NAZ;
    c.today = today_text();
    c.time = time_text();
    c.user = text::trim(tolmir::USER_NAME());
    c.stamp = c.today + " " + c.time;
    return c;
}

// The entry shared by both reports: the question, the check, the list opened
// exclusively around the worker.
std::optional<bool> run_report(const std::vector<const char*>& question, const std::string& title,
                               void (*worker)()) {
    // Declared before anything is asked or opened, so it is released last on each of the return
    // paths below.
    xbase::SelectionGuard keep;
    // A declined question and a finished report both come back as no value; only false tells of a
    // failure. The worker returns nothing, so a file that could not be written is told by its own
    // box and also ends as no value.
    if (!tolmir::C__NEDA(text::crlf_lines(question), title, 0, "8.Consolas")) return std::nullopt;
    // The check comes before the opening because it also sets the work list's file name in
    // planning_state(), and it shows its own message when the list is not usable.
    if (!POSTOJI_RADNA_LISTA_PROIZVODA()) return false;
    if (!with_work_list(worker)) return false;
    return std::nullopt;
}

// The order list's number and identity, for the hand-off.
struct HandoffOrder {
    std::string number, uuid;
};
// Copies the two values out at once, so later moves in the order list do not change them. A
// missing area, or one standing past its last record, gives two empty strings, and the report is
// still made and handed off with them.
HandoffOrder handoff_order(const xbase::WorkArea* order) {
    if (!order || order->eof()) return {};
    return {order->str("BRJ0_"), order->str("UUID_")};
}

// Reads the special data of the work list's order; defaults when the table
// cannot be opened or holds no record of the order.
OrdererData orderer_of(xbase::WorkArea& list) {
    list.go_top();
    // The identity is read from the first record alone, so the whole list is taken to belong to
    // one order.
    const std::string identity = list.str("UUID_");
    try {
        // The table's name follows the session's MAG: "01" would give CC_01.DBF. It can fail in
        // two ways, as an empty result or as a thrown error, and both end in the defaults, so a
        // busy table costs the orderer's data but not the report.
        xbase::UseResult dod =
            open_data_table("CC_" + session::session().object.MAG + ".DBF", "DOD", xbase::OpenMode::Shared);
        if (!dod) return OrdererData{};
        // The handle takes over the area and closes it on leaving the block. The data is returned
        // by value, so nothing in it refers to the closed area.
        xbase::AreaHandle special = std::move(dod.area);
        return read_orderer(*special, identity);
    } catch (const xbase::Error&) {
        // This also catches an error in the middle of reading; what was read up to then is dropped
        // and the defaults are returned whole, with read left false.
        return OrdererData{};
    }
}

// Writes the lines and hands the file off; the notice is closed before the
// hand-off. A file that could not be written whole is not handed off.
void write_and_hand_off(const std::vector<std::string>& lines, const HandoffOrder& order, const std::string& title) {
    // The name is fetched once and kept, because writing, removal, the error box and the hand-off
    // must all mean the same file.
    const std::string file = tolmirx::CTXT();
    bool written = false;
    {
        // The inner block ends the writer's life before the file is removed or handed off, so it
        // is no longer held open by this routine at that point. The result of close() is kept
        // outside the block, since it decides which of the two follows.
        printouts::ReportFile out(file);
        for (const std::string& l : lines) out.line(l);
        written = out.close();
    }
    // Stands before the branch so that the notice is gone on both paths, ahead of the error box as
    // well as of the hand-off.
    tolmir::EC_K(kProcessing);
    if (!written) {
        std::error_code ec;
        // The error_code form does not throw when the removal fails. That failure is ignored on
        // purpose of the flow: the user still gets the box about the file that was not written.
        std::filesystem::remove(file, ec);
        tolmir::C_GRESKA(printouts::not_written(file), "STOP");
        return;
    }
    // The columns are lined up with blanks and dots, which holds only in a fixed-width font such
    // as the one named here.
    printouts::hand_off(file, order.number, order.uuid, title, 1, "Consolas", 10);
}

}  // namespace

// The round brackets matter: KOTREBA_(100, ' ') makes 100 blanks, while braces would make a text
// of two characters, the one with code 100 and a blank. KOPRAVI_, OBJ1_ and NAZ1_ are left out and
// so start empty; the dates and read have their defaults in the class.
OrdererData::OrdererData()
    : KOTREBA_(100, ' '), OBJ0_(100, ' '), NAZ0_(100, ' '), MES0_(100, ' '), ADR0_(100, ' '), TEL0_(100, ' '),
      LIC0_(100, ' '), DOK0_(100, ' '), BRO0_(100, ' '), KOUZIMA_(100, ' '), OBJ3_(100, ' '), NAZ3_(100, ' '),
      MES3_(100, ' '), ADR3_(100, ' '), TEL3_(100, ' '), LIC3_(100, ' '), NOTE_(100, ' ') {}

OrdererData read_orderer(xbase::WorkArea& special, const std::string& identity) {
    OrdererData d;
    // The comparison is exact, trailing blanks included, so the identity must be passed as stored
    // and not trimmed. A match leaves the area standing on the record that the reads below take
    // their fields from; without one, the defaults go back with read still false.
    if (!special.locate([&identity](xbase::WorkArea& a) { return a.str("UUID_") == identity; })) return d;
    d.read = true;
    // From here the stored texts replace the 100-blank defaults untrimmed, so a field's printed
    // width is then that of the table.
    d.KOTREBA_ = special.str("KOTREBA_");
    d.OBJ0_ = special.str("OBJ0_");
    d.NAZ0_ = special.str("NAZ0_");
    d.MES0_ = special.str("MES0_");
    d.ADR0_ = special.str("ADR0_");
    d.TEL0_ = special.str("TEL0_");
    d.LIC0_ = special.str("LIC0_");
    d.DOK0_ = special.str("DOK0_");
    d.BRO0_ = special.str("BRO0_");
    d.DTD0_ = special.date("DTD0_");
    d.DTI0_ = special.date("DTI0_");
    d.KOUZIMA_ = special.str("KOUZIMA_");
    d.OBJ3_ = special.str("OBJ3_");
    d.NAZ3_ = special.str("NAZ3_");
    d.MES3_ = special.str("MES3_");
    d.ADR3_ = special.str("ADR3_");
    d.TEL3_ = special.str("TEL3_");
    d.LIC3_ = special.str("LIC3_");
    d.NOTE_ = special.str("NOTE_");
    d.KOPRAVI_ = special.str("KOPRAVI_");
    d.OBJ1_ = special.str("OBJ1_");
    d.NAZ1_ = special.str("NAZ1_");
    return d;
}

std::string description_line(const std::string& description) {
    // Only a text of no length gets the fixed sentence; one made of blanks counts as a description
    // and goes to the wrapping routine.
    return description.empty() ? std::string(kNoDescription) : printouts::NAPRAVI_REDOVE1(description, 120, kCrLf);
}

std::string value_row(const std::string& label, double value) {
    // Trimmed so that the dots run right up to the number. For 1234.5 the text is "1,234.50", 8
    // characters, so 12 dots go in front of it to fill 20. With the 5 leading blanks and the
    // label's 67 the row is 92 characters long, and the outer cuts hold it there for longer labels
    // or numbers.
    const std::string shown = text::trim(text::transform(value, "9,999,999,999.99"));
    return "     " + text::pad_right(text::left(label, 67), 67, '.') + text::left(text::pad_left(shown, 20, '.'), 20);
}

// Only reads the list, but moves it: on return it stands at its end. An empty list gives a report
// with the header, the orderer block and the approval form and no product blocks between them.
std::vector<std::string> offer_report_lines(xbase::WorkArea& list, const OrdererData& who, const ReportContext& c) {
    std::vector<std::string> out;
    auto add = [&out](std::string l) { out.push_back(std::move(l)); };
    const bool en = c.english;
    // Picks the language of one text. It returns a std::string because the callers join it with +,
    // which two plain literals would not allow. The Serbian text comes first.
    auto say = [en](const char* sr, const char* eng) { return std::string(en ? eng : sr); };

    list.go_top();
    // The number and date in the header are those of the first record; each product block further
    // down reads the number again from its own record.
    const std::string nr = text::trim(list.str("BRJ0_"));
    const std::string odate = date_text(list.date("DAT0_"));
    const std::string now = c.today + " " + c.time;

    // Header.
    add(" ");
    add(say("P R O I Z V O D I  -  R A D N A  L I S T A  P R O I Z V O D A", "PRODUCTS - WORK LIST OF PRODUCTS"));
    add(say("IZVEŠTAJ O STANJU PROIZVODA ZA PONUDU PREMA NARUDŽBINI ",
            "REPORT ON PRODUCT STATUS FOR OFFER ACCORDING TO ORDER ") +
        nr + "/" + now);
    add(" ");
    add(say("PROIZVODI POTREBNI ZA FORMIRANJE PONUDE ZA KUPCA", "PRODUCTS REQUIRED FOR FORMING OFFER FOR BUYER"));
    // Written out per language because the spacing differs as well: two blanks before the date in
    // Serbian, one in English.
    add(en ? "ACCORDING TO ORDER NUMBER " + nr + " " + odate : "PREMA NARUDŽBENICI BROJ " + nr + "  " + odate);
    add(say("Stanje naručenih proizvoda u magacinu ", "Status of ordered products in warehouse ") + c.MAG + " " +
        text::trim(c.MAG_NAZ));
    add(say("na dan: ", "on date: ") + now);
    add(" ");

    // Orderer block.
    add(say("1. NARUČILAC      ", "1. ORDERER        ") + who.KOTREBA_);
    add(say("2. Šifra          ", "2. Code           ") + who.OBJ0_);
    add(say("3. Naziv          ", "3. Name           ") + who.NAZ0_);
    add(say("4. Mesto          ", "4. City           ") + who.MES0_);
    add(say("5. Adresa         ", "5. Address        ") + who.ADR0_);
    add(say("6. Telefon        ", "6. Phone          ") + who.TEL0_);
    add(say("7. Kontakt Lice   ", "7. Contact person ") + who.LIC0_);
    add(" ");
    add(say("8.  Narudžbina po Dokumentu primljenom od naručioca: ",
            "8. Order according to Document received from orderer: ") +
        who.DOK0_);
    add(say("9.  Broj Dokumenta koji je primljen od naručioca   : ", "9. Document number received from orderer: ") +
        who.BRO0_);
    add(say("10. Datum Dokumenta koji je primljen od naručioca  : ", "10. Date of Document received from orderer: ") +
        date_text(who.DTD0_));
    add(say("11. Datum isporuke proizvoda ugovoren sa naručiocem: ",
            "11. Product delivery date agreed with orderer: ") +
        date_text(who.DTI0_));
    add(" ");
    // The second block keeps its own label width: 19 characters in Serbian and 22 in English,
    // where "12. PLACE OF DELIVERY " is the longest.
    add(say("12. MESTO ISPORUKE ", "12. PLACE OF DELIVERY ") + who.KOUZIMA_);
    add(say("13. Šifra          ", "13. Code              ") + who.OBJ3_);
    add(say("14. Naziv          ", "14. Name              ") + who.NAZ3_);
    add(say("15. Mesto          ", "15. City              ") + who.MES3_);
    add(say("16. Adresa         ", "16. Adrress           ") + who.ADR3_);
    add(say("17. Telefon        ", "17. Phone             ") + who.TEL3_);
    add(say("18. Kontakt Lice   ", "18. Contact person    ") + who.LIC3_);
    add(" ");
    add(say("19. DO SADA OBAVLJENO:", "19. DONE SO FAR:"));
    add(who.NOTE_);
    add(" ");
    add("------------------");
    add(say("NARUČENI PROIZVODI", "ORDERED PRODUCTS  "));
    add("------------------");

    // One block per product.
    int n = 0;
    // The counter rises with each record, so the number in square brackets is the product's place
    // in the work list; no record is left out here, even when its quantities are zero.
    for (list.go_top(); !list.eof(); list.skip()) {
        ++n;
        const std::string rnr = text::trim(list.str("BRJ0_"));
        const std::string order_label = say("Narudžbina ", "Order ") + rnr;
        // Two labels tell the figures apart: those that belong to the order, [P1], [P5] and [P7]
        // to [P9], carry its number, and the stock figures [P2], [P3], [P4] and [P6] carry today's
        // date.
        const std::string day_label = say("stanje na dan ", "daily balance ") + c.today;
        add(" ");
        add("[" + std::to_string(n) + "]");
        add(" ");
        add(say("Šifra proizvoda : ", "Product code       : ") + list.str("ROBS_"));
        add(say("Naziv proizvoda : ", "Product name       : ") + text::trim(list.str("ROBN_")) +
            say(" jedinica mere (", " Unit of measure (") + text::trim(list.str("MERA_")) + ")");
        add(say("Varijanta       : ", "Product Variant    : ") + list.str("DOBO_") + " " + text::trim(list.str("KLON_")));
        add(say("Barkod          : ", "Product Barcode    : ") + list.str("BCOD_"));
        add(say("Opis proizvoda  : ", "Product description: "));
        add(description_line({}));
        add(" ");
        // Nothing is calculated in this block. The nine values come straight from fields of the
        // current record, so a figure that does not agree with the others has to be traced to
        // where the work list is filled.
        add(say("[P1] NARUČENA KOLIČINA PROIZVODA", "[P1] PRODUCT QUANTITY ORDERED"));
        add(value_row(order_label, list.num("KOLI_")));
        add(say("[P2] ZALIHE PROIZVODA U MAGACINU", "[P2] PRODUCT STOCK IN THE WAREHOUSE"));
        add(value_row(day_label, list.num("RABD_")));
        add(say("[P3] ZALIHE PROIZVODA U MAGACINU REZERVISANE I NEDOSTUPNE",
                "[P3] PRODUCT STOCK IN THE WAREHOUSE RESERVED AND UNAVAILABLE"));
        add(value_row(day_label, list.num("RUCD_")));
        add(say("[P4] ZALIHE PROIZVODA U MAGACINU NEREZERVISANE I RASPOLOŽIVE",
                "[P4] PRODUCT STOCK IN WAREHOUSE NOT RESERVED AND AVAILABLE"));
        add(value_row(day_label, list.num("PPZD_")));
        add(say("[P5] REZERVISANO ZA NARUDŽBENICU ", "[P5] RESERVED FOR ORDER "));
        add(value_row(order_label, list.num("PPUD_")));
        add(say("[P6] RASPOLOŽIVE ZALIHE (PREOSTALO NA ZALIHAMA POSLE REZERVISANJA)",
                "[P6] AVAILABLE STOCK (REMAINING IN STOCK AFTER RESERVATION)"));
        add(value_row(day_label, list.num("INTD_")));
        add(say("[P7] POTREBNO PROIZVESTI NEDOSTAJUĆE PROIZVODE ZA NARUDŽBINU",
                "[P7] IT IS NECESSARY TO PRODUCE MISSING PRODUCTS FOR ORDER"));
        add(value_row(order_label, list.num("EXTD_")));
        add(say("[P8] PLANSKA CENA ne sadrži: planiranu zaradu, akcizu i pdv",
                "[P8] PLANNED PRICE not include: planned profit, excise duty and VAT"));
        add(value_row(order_label, list.num("CENA_VPR_")));
        add(say("[P9] PRODAJNA CENA sadrži: planiranu zaradu, akcizu i pdv",
                "[P9] SALES PRICE includes: planned profit, excise duty and VAT"));
        add(value_row(order_label, list.num("CENA_MPR_")));
    }

    // Approval form.
    add(" ");
    add(say("K O N T R O L A  P O S L A", "CONTROL SENT"));
    add(say("Ovaj dokument se dostavlja ovlašćenom licu na kontrolu, korekcije, odobrenje ili odbijanje.",
            "This document is submitted to authorized person for control, corrections, approval or rejection."));
    add(say("Korekcije i eventualni dati nalozi uz korekcije upisuju se na kraju dokumenta i overavaju se",
            "Corrections and orders with corrections are entered at end of document and are certified with"));
    add(say("datumom, satom i potpisom, a zatim se vraćaju donosiocu dokumenta na dalji postupak.",
            "date and signature, and then they are returned to bearer of document for further processing."));
    add(say("- Korigovan i ODOBREN ovaj dokument služi za formiranje Liste dostupnih proizvoda",
            "- Corrected and APPROVED this document serves to form the List of Available Products"));
    add(say("- za rezervisanje dostupnih proizvoda (označavanje količine sa REZERVISANO u magacinu)",
            "- for reserving available products (marking the quantity with RESERVED in the warehouse)"));
    add(say("- za formiranje liste nedostajućih proizvoda po kojoj se formira Proizvodni nalog proizvodnji",
            "- to form a list of missing products for the formation of a Production Order for production"));
    add(say("- za automatsko formiranje Proizvodnog naloga za proizvodnju nedostajućih proizvoda.",
            "- for automatically forming a Production Order for the production of missing products."));
    add(" ");
    add(" ");
    // The sign-off has two columns: 50 characters, 2 blanks, then the right-hand part. The fixed
    // width keeps the right side in place even when the issuer's texts are empty, as they are when
    // no special-data record was read.
    add(pad(en ? issuer_label(who) : who.KOPRAVI_, 50) + "  " + pad(say("Primio:", "Received it:"), 30));
    add(pad(who.OBJ1_ + " " + who.NAZ1_, 50) + "  " + std::string(42, '-'));
    add(pad("UserName: " + c.user, 50) + "  " + pad(say("Datum i Vreme:", "Date and Time:"), 30));
    add(pad(c.stamp, 50) + "  " + pad(say("Potpis:", "Signature:"), 30));
    add(" ");
    add(say("Izveštaj kontrolisao (ime, datum i vreme)", "Report checked by (name, date and time)"));
    add(" ");
    add(std::string(65, '-'));
    add(" ");
    // The two arrays run in parallel, the same question at the same index. A question added or
    // removed must change in both, and the loop's bound of 10 with them.
    static const char* const kQuestionsSr[] = {
        "1. Prihvata se količina za isporuku od........... ", "2. Prodajna cena po jedinici mere je............. ",
        "3. Odobriti popust/rabat na cenu u iznosu od..... ", "4. Datum početka proizvodnje je.................. ",
        "5. Datum završetka proizvodnje je................ ", "6. Odgovorno lice za proizvodnju je.............. ",
        "7. Datum isporuke naručiocu je:.................. ", "8. Odgovorno lice za isporuku naručiocu je:...... ",
        "9. Rok plaćanja u danima od datuma isporuke je... ", "10. Odbreno ili Odbijeno                            "};
    static const char* const kQuestionsEn[] = {
        "1. Quantity accepted for delivery from........... ", "2. Selling price per unit of measure is.......... ",
        "3. Approve a discount/rebate in amount of........ ", "4. Production start date is...................... ",
        "5. Production end date is........................ ", "6. Person responsible for production is.......... ",
        "7. Delivery date to the orderer is:.............. ", "8. Person responsible for delivery to orderer is  ",
        "9. Payment term in days from date of delivery is  ", "10. Approved or Rejected                          "};
    for (int i = 0; i < 10; ++i) {
        add(en ? kQuestionsEn[i] : kQuestionsSr[i]);
        // The place for the answer: 50 blanks and 15 dashes make 65, the width of the full rules
        // above and below the questions.
        add(std::string(50, ' ') + std::string(15, '-'));
    }
    add(say("Potpis:", "Signature:"));
    add(std::string(65, '-'));
    add(" ");
    return out;
}

// Goes through the list four times, once per section, each with its own condition, so one product
// can stand in several sections. A record with KOLI_ 10, PPZD_ 6, PPUD_ 6 and EXTD_ 4 appears in
// all four; with EXTD_ 0 it is missing from the last. A section without matching products still
// prints its headings.
std::vector<std::string> stock_report_lines(xbase::WorkArea& list, const OrdererData& who, const ReportContext& c) {
    std::vector<std::string> out;
    auto add = [&out](std::string l) { out.push_back(std::move(l)); };
    const bool en = c.english;
    auto say = [en](const char* sr, const char* eng) { return std::string(en ? eng : sr); };
    const std::string rule(137, '-');
    // This picture is 12 characters wide, the same as the column width given to most headings
    // below. The result is not trimmed, since its leading blanks are what lines the numbers up.
    auto value = [](double v) { return text::transform(v, "9,999,999.99"); };
    // Builds a heading line from the fixed text columns, 4, 5, 25 and 3 characters wide, and then
    // one right-aligned column per value. The rows print their text fields at stored width, so a
    // field length changed in the table calls for a change here too.
    auto headings = [&](const std::vector<std::string>& values, std::size_t width) {
        std::string h = text::pad_right("Rbr", 4) + " " + say("ŠIFRA", "CODE ") + " " +
                        text::pad_right(say("NAZIV ARTIKLA", "ARTICLE NAME"), 25) + " " + say("JMR", "UOM");
        for (const std::string& v : values) h += " " + text::pad_left(v, width);
        return h;
    };
    // Reads whatever record the list stands on, so it has to be called before the loop moves on.
    // Code, name and unit are left untrimmed because their stored blanks keep the columns apart.
    auto row_start = [&list](int n) {
        return text::pad_right(std::to_string(n), 4) + " " + list.str("ROBS_") + " " + list.str("ROBN_") + " " +
               list.str("MERA_");
    };

    list.go_top();
    const std::string nr = text::trim(list.str("BRJ0_"));
    const std::string rdate = date_text(list.date("DAT0_"));

    add(" ");
    add(say("P R O I Z V O D I  -  O P E R A T I V N A  L I S T A  P R O I Z V O D A  ",
            "P R O D U C T S - O P E R A T I O N A L  L I S T  O F  P R O D U C T S  ") +
        nr + "  " + rdate);
    add(say("Stanje naručenih proizvoda u momentu ", "Status of ordered products at the moment ") + c.today + " " +
        c.time);
    add(say("u magacinu ", "in warehouse ") + c.MAG + " " + text::trim(c.MAG_NAZ));
    add(" ");

    // [P1] ordered.
    add(" ");
    add(say("[P1]  L I S T A  N A R U Č E N I  P R O I Z V O D I", "[P1]  L I S T  O R D E R E D  P R O D U C T S"));
    add(say("      NARUČENA KOLIČINA PROIZVODA", "      PRODUCT QUANTITY ORDERED"));
    add(rule);
    add(headings({say("NARUČENO", "ORDERED")}, 12));
    add(rule);
    int n = 0;
    for (list.go_top(); !list.eof(); list.skip()) {
        // The counter rises only when a row is printed, so rows are numbered without gaps and the
        // number is not the record's place in the list. Zero and negative quantities are left out.
        if (list.num("KOLI_") > 0) add(row_start(++n) + " " + value(list.num("KOLI_")));
    }

    // [P4] available.
    add(" ");
    add(" ");
    add(say("[P4]  L I S T A  R A S P O L O Ž I V I  P R O I Z V O D I",
            "[P4]  L I S T  A V A I L A B L E  P R O D U C T S"));
    add(say("      ZALIHE PROIZVODA U MAGACINU NEREZERVISANE I RASPOLOŽIVE",
            "      PRODUCT STOCK IN WAREHOUSE NOT RESERVED AND AVAILABLE"));
    add(say("      nisu umanjene za rezervisanu količinu [P5] po ovoj narudžbini",
            "      are not reduced by the reserved quantity [P5] on this order"));
    add(rule);
    // The order of these headings must match the order of the values in the row: PPZD_, RUCD_,
    // RABD_.
    add(headings({say("RASPOLOŽIVO", "AVAILABLE"), say("REZERVISANO", "RESERVED"), say("ZALIHE", "STOCK")}, 12));
    add(rule);
    n = 0;
    for (list.go_top(); !list.eof(); list.skip()) {
        // Only the available quantity decides. A product with stock that is wholly reserved, so
        // with PPZD_ at 0, does not show here although its other two figures are above zero.
        if (list.num("PPZD_") > 0) {
            add(row_start(++n) + " " + value(list.num("PPZD_")) + " " + value(list.num("RUCD_")) + " " +
                value(list.num("RABD_")));
        }
    }

    // [P5] to reserve.
    add(" ");
    add(" ");
    add(say("[P5]  L I S T A  P R O I Z V O D I  Z A  R E Z E R V I S A N J E",
            "[P5]  L I S T  P R O D U C T S  F O R  R E S E R V A T I O N"));
    add(say("      REZERVISANO ZA OVU NARUDŽBENICU ", "      RESERVED FOR THIS ORDER "));
    add(rule);
    add(headings({say("REZERVISATI", "RESERVE")}, 12));
    add(rule);
    // Numbering starts again for this section and then runs through the next one as well.
    n = 0;
    for (list.go_top(); !list.eof(); list.skip()) {
        if (list.num("PPUD_") > 0) add(row_start(++n) + " " + value(list.num("PPUD_")));
    }

    // [P7] missing: numbered on from the last [P5] row.
    add(" ");
    add(" ");
    add(say("[P7]  L I S T A  N E D O S T A J U Ć I  P R O I Z V O D I", "[P7]  L I S T  M I S S I N G  P R O D U C T S"));
    add(say("      POTREBNO PROIZVESTI NEDOSTAJUĆE PROIZVODE ZA OVU NARUDŽBINU",
            "      IT IS NECESSARY TO PRODUCE MISSING PRODUCTS FOR THIS ORDER"));
    add(rule);
    // One wider than the other sections because "IT IS MISSING" has 13 characters; the values
    // under it keep their 12.
    add(headings({say("NEDOSTAJE", "IT IS MISSING")}, 13));
    add(rule);
    // The counter is deliberately not set back before this loop: after three rows in [P5] the
    // first row here is number 4. A product in both sections therefore has two different numbers.
    for (list.go_top(); !list.eof(); list.skip()) {
        if (list.num("EXTD_") > 0) add(row_start(++n) + " " + value(list.num("EXTD_")));
    }
    add(" ");

    // Kept as two whole blocks because the sentences break at different places in the two
    // languages, so the lines cannot be paired one by one.
    if (en) {
        add("Note:");
        add("The reservation of the quantity of available products in stock [P5] can be changed from");
        add("operation [make a reservation of available products], which will also change the quantity");
        add("of missing products [P7] that need to be ordered from production.");
        add("These lists are only accurate if the current product inventory and the current reserved");
        add("quantities of the products in that stocks are accurate.");
    } else {
        add("Napomena:");
        add("Rezervacija količine dostupnih proizvoda na zalihama [P5] može se promeniti iz operacije");
        add("[napravi rezervaaciju dostupnih proizvoda] čime će biti izmenjena i količina nedostajućih");
        add("proizvoda [P7] koje treba naručiti od proizvodnje.");
        add("Ove liste su tačne samo pod uslovom da su tačne trenutne zalihe proizvoda i trenutne");
        add("rezervisane količine proizvoda na tim zalihama.");
    }

    add(" ");
    // The same two-column sign-off as in the offer report, built separately here; a change of its
    // layout has to be made in both builders.
    add(pad(en ? issuer_label(who) : who.KOPRAVI_, 50) + "  " + pad(say("Primio:", "Received:"), 30));
    add(pad(who.OBJ1_ + " " + who.NAZ1_, 50) + "  " + std::string(42, '-'));
    add(pad("UserName: " + c.user, 50) + "  " + pad(say("Datum i Vreme:", "Date and Time:"), 30));
    add(pad(c.stamp, 50) + "  " + pad(say("Potpis:", "Signature:"), 30));
    add(" ");
    return out;
}

namespace {

// The box shows both languages one after the other, whatever the session's language, unlike the
// report itself. The empty strings are blank lines in the box.
const std::vector<const char*> kOfferQuestion = {
    "PROIZVODI ZA PONUDU PO NARUDŽBINI",
    "Kada su u <Narudžbinu kupca> upisani naručeni proizvodi",
    "tada:",
    "Ova operacija vrši kontrolu stanja zaliha proizvoda:",
    "",
    "Za proizvode koji su ovog momenta dostupni na zalihama",
    "(nisu rezervisani i neće sići ispod minimalnih zaliha)",
    "biće napravljena <Lista Dostupnih proizvoda>",
    "",
    "Za proizvode koji nisu ovog momenta dostupni na zalihama",
    "(nema ih, rezervisani, ili idu ispod minimalnih zaliha)",
    "biće napravljena <Lista Nedostajućih proizvoda>",
    "",
    "Obe liste se mogu pregledati i štampati a mogu se putem",
    "posebnih operacija preneti-upisati na zalihe proizvoda,",
    "da bi se proizvodi na zalihama rezervisali za Narudžbinu.",
    "",
    "Lista nedostajućih proizvoda koristi se i za automatsko",
    "formiranje Proizvodnog Naloga za nedostajuće proizvode.",
    "",
    "",
    "PRODUCTS FOR OFFER BY ORDER",
    "When ordered products are entered in the <Customer Order>",
    "then:",
    "This operation checks the product stock status:",
    "",
    "For products that are currently available in stock",
    "(not reserved and will not fall below the minimum stock)",
    "a <List of Available Products> will be created",
    "",
    "For products that are not currently available in stock",
    "(not available, reserved, or falling below the minimum",
    "stock) a <List of Missing Products> will be created",
    "",
    "Both lists can be viewed and printed and can be",
    "transferred to product stocks via special operations,",
    "in order to reserve products in stock for the Order.",
    "",
    "The list of missing products is also used for automatically",
    "forming a Production Order for missing products.",
};

// Explains when a product counts as available or missing, minimum stock included. The report code
// does not apply that rule itself: it only sorts by the quantities already stored in the work
// list.
const std::vector<const char*> kStockQuestion = {
    "LISTA DOSTUPNIH I NEDOSTAJUĆIH PROIZVODA",
    "",
    "DOSTUPNI PROIZVODI - PROIZVODI NA ZALIHAMA",
    "Proizvodi koji su upisani u Narudžbinu kupca a koji su",
    "ovog momenta dostupni na zalihama. To su proizvodi koji",
    "nisu rezervisani i rezervacijom količine iz Narudžbenice",
    "neće sići ispod minimalnih zaliha (ako program radi sa",
    "minimalnim zalihama)",
    "- Lista dostupnih proizvoda koristi se i za automatsko",
    "  rezervisanje proizvoda na zalihama - za upis u listu",
    "  rezervisanih proizvoda,",
    "",
    "NEDOSTAJUĆI PROIZVODI - TREBA IH PROIZVESTI",
    "Proizvodi koji su upisani u Narudžbinu kupca a koji su",
    "ovog momenta nedostupni na zalihama: ili ih nema, ili ih",
    "ima ali su već rezervisani, ili ih ima ali rezervacijom",
    "količine iz Narudžbenice sići će ispod minimalnih zaliha",
    "(ako program radi sa minimalnim zalihama)",
    "- Lista nedostajućih proizvoda koristi se kod automatskog",
    "  formiranje Proizvodnog Naloga za nedostajuće proizvode.",
    "",
    "LIST OF AVAILABLE AND MISSING PRODUCTS",
    "",
    "AVAILABLE PRODUCTS - PRODUCTS IN STOCK",
    "Products that are entered in the Customer's Order and",
    "that are currently available in stock. These are products",
    "that are not reserved and reserving the quantity from the",
    "Purchase Order will not lower the minimum stock (if the",
    "program works with minimum stock).",
    "- The list of available products is also used for",
    "  automatic reserving of products in stock - for entry",
    "  into the list of reserved products.",
    "",
    "MISSING PRODUCTS - NEED TO BE PRODUCED",
    "Products that are entered in the Customer Order and are",
    "currently unavailable in stock: either they are not",
    "available, or they are available but have already been",
    "reserved, or they are available but reserving the quantity",
    "from the Purchase Order will lower the minimum stock (if",
    "the program works with minimum stock).",
    "- The list of missing products is used for automatic",
    "  creation of a Production Order for missing products.",
};

// A report's lines from the open work list, written and handed off with the
// order list's values (either area may be missing).
template <class Lines>
void report_from_work_list(Lines lines_of, const xbase::WorkArea* order_list, xbase::WorkArea* list,
                           const char* title_en, const char* title_sr) {
    xbase::SelectionGuard keep;
    // Taken first, before the special-data table is opened and the work list is moved.
    const HandoffOrder order = handoff_order(order_list);
    // Closed in two places: just below when there is no work list, and in write_and_hand_off
    // otherwise. A further early return added after this point has to close it too.
    tolmir::EC_P(kProcessing);
    if (!list) {
        tolmir::EC_K(kProcessing);
        return;
    }
    const ReportContext ctx = context_now();
    const OrdererData who = orderer_of(*list);
    // All lines are complete in memory before a file name is asked for, so an error while reading
    // the list leaves no half-written report behind.
    const std::vector<std::string> lines = lines_of(*list, who, ctx);
    write_and_hand_off(lines, order, ctx.english ? title_en : title_sr);
}

// The routines' edge: the order list and the work list by their aliases.
template <class Lines>
void report_from_open_lists(Lines lines_of, const char* title_en, const char* title_sr) {
    // The areas are looked up by alias at the moment of the call, and either may be missing.
    // Without the order list the report goes out with an empty number and identity; without the
    // work list the routine ends with no report and no message.
    report_from_work_list(lines_of, xbase::area("oSPISAK"), xbase::area(kWorkListAlias), title_en, title_sr);
}

}  // namespace

std::optional<bool> PROIZVODI_PREMA_NARUDZBINI() {
    return run_report(kOfferQuestion, "PROIZVODI ZA PONUDU PO NARUDŽBINI - PRODUCTS FOR OFFER BY ORDER",
                      &PROIZVODI_PREMA_NARUDZBINI__);
}

// Asks and checks nothing itself, so it can also be run directly when the work list is already
// open under its alias.
void PROIZVODI_PREMA_NARUDZBINI__() {
    // The English title comes first here, the reverse of the order used by say() in the builders.
    // Both are plain character pointers, so the compiler would not notice a swap.
    report_from_open_lists(offer_report_lines, " 1. PRODUCTS FOR OFFER BY ORDER - ",
                           " 1. PROIZVODI ZA PONUDU PO NARUDŽBINI - ");
}

// Differs from the offer report's entry only in its question, title and worker; the steps and the
// meaning of the result are those of run_report.
std::optional<bool> PROIZVODI_DOSTUPNI_I_NEDOSTAJUCI() {
    return run_report(kStockQuestion,
                      "LISTA DOSTUPNIH I NEDOSTAJUĆIH PROIZVODA - LIST OF AVAILABLE AND MISSING PRODUCTS",
                      &PROIZVODI_DOSTUPNI_I_NEDOSTAJUCI__);
}

void PROIZVODI_DOSTUPNI_I_NEDOSTAJUCI__() {
    // Both builders have the same parameters and result, which is what lets one template serve
    // them. A further report needs a builder of that shape, a question text, and an entry and
    // worker like these.
    report_from_open_lists(stock_report_lines, " 2. PRODUCTS FOR OFFER BY ORDER - ",
                           " 2. PROIZVODI ZA PONUDU PO NARUDŽBINI - ");
}

}  // namespace planning
