/*
 * Prints an article's stock card as paged text and shows it in the viewer. The entry function
 * reads the article from the selected area, opens the cards with their index, asks for the period
 * and hands an open printer to the writer. The writer walks the article's run of cards, and one
 * totals object passes through the row, page-end and closing-text routines, carrying the running
 * stock, value, last price and row counter. The printer must be closed before the viewer opens the
 * file, and the caller's area is selected again on every way out.
 */
#include "docs/articles/stock_card_printout.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "docs/base/list_ops_common.h"
#include "docs/articles/object_price_groups.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/text_printer.h"
#include "platform/dialogs/ui.h"
#include "platform/os/ini.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

constexpr const char* kMargin = "     ";  // w
constexpr int kPageRows = 55;           // brredova
constexpr const char* kCardsAlias = "ARHIVA";
const char* const kBodyFont = "9.Courier New";
const char* const kHeadingFont = "10.Courier Bold";

// The widths add up to 116. With ten blanks between the columns and the six characters before them
// a line is 132 wide. The captions and the widths written out in the row and totals routines must
// agree with this table, or the columns shift.
constexpr int kWidths[11] = {8, 10, 2, 12, 11, 11, 12, 11, 13, 13, 13};
const char* const kCaptions[11] = {"NALOG   ",    " DATUM    ",  "VD",           "DOKUMENT BR.",
                                   "       ULAZ", "      IZLAZ", "      ZALIHE", "       CENA",
                                   "       DUGUJE", "    POTRAZUJE", "        SALDO"};

// Two decimals, "-0.00" shown as "0.00".
std::string two_decimals(double v) {
    // A tiny negative such as -0.004 prints as "-0.00"; as it holds nothing but '-', '0' and '.',
    // the sign is dropped. In "-0.01" the digit 1 is found and the sign stays.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string money(double v, int width) { return text::pad_left(two_decimals(v), std::size_t(width)); }

std::string quantity(double v, int width) {
    return text::pad_left(tolmir::KOLICINA__DECIMALI(v), std::size_t(width));
}

// The text is cut before it is padded, so a value that is too long cannot push the later columns
// to the right.
std::string cell(const std::string& v, int width) { return text::pad_right(text::left(v, std::size_t(width)), std::size_t(width)); }

// The eleven columns after the margin and one blank.
std::string columns(const std::vector<std::string>& cells) {
    std::string line = std::string(kMargin) + " ";
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? " " : "") + cells[i];
    return line;
}

// Columns before the given index are left blank. From 0 the whole table is ruled; from 4 the line
// starts under ULAZ, so only quantities and amounts are underlined.
std::string rule(int from) {
    std::vector<std::string> cells;
    for (int i = 0; i < 11; ++i) cells.push_back(std::string(std::size_t(kWidths[i]), i < from ? ' ' : '-'));
    return columns(cells);
}

void HEDER_STRANE(dialogs::TextPrinter& p, const StockCardHeading& h) {
    p.set_font(dialogs::font(kBodyFont), 238);
    p.qout(std::string(kMargin) + cell(h.firm, 25) + std::string(15, ' ') + "Strana " +
           text::pad_left(std::to_string(p.nPage), 3) + std::string(18, ' ') + dmy(h.today));
}

void HEDER_TABELE(dialogs::TextPrinter& p, const StockCardArticle& a, const StockCardHeading& h) {
    const std::string w = kMargin;
    const std::string period = "Period: " + dmy(h.first) + "-" + dmy(h.last);
    p.set_font(dialogs::font(kHeadingFont), 238);
    p.qout(w + " ");
    p.qout(w + "OBJEKAT : " + h.object_code + " " + h.object_name + " " + h.object_kind);
    p.qout(w + "RMFK    : " + "ROBNO MATERIJALNO FINANSIJSKA KARTICA " + period);
    p.qout(w + " ");
    p.qout(w + "Artikal vrsta  : " + a.xstatus + " " + stock_card_kind(a.xstatus));
    p.qout(w + "Artikal grupa  : " + a.xgrupa);
    p.qout(w + "Artikal šifra  : " + a.SIFRA);
    p.qout(w + "Artikal naziv  : " + a.xnaziv);
    p.qout(w + "Artikal j.mere : " + a.xjmere);
    p.qout(w + "Artikal barkod : " + a.xbarcod);
    p.qout(w + "Artikal kat.br : " + a.xkatal);
    p.qout(w + "Artikal tarifa : " + a.xtarifa);
    p.qout(w + "Artikal Pstopa : " + os::ini_number_text(a.xporez) + " %");
    p.qout(w + " ");
    // The body font must be back before the table starts, since the captions and rules have to
    // line up with rows printed in that same font.
    p.set_font(dialogs::font(kBodyFont), 238);
    p.qout(w + " " + price_basis_line(h.object_type));
    p.qout(rule(0));
    std::vector<std::string> captions(std::begin(kCaptions), std::end(kCaptions));
    p.qout(columns(captions));
    p.qout(rule(0));
}

// Only retail objects read CENA_MPR_; the other three groups share CENA_VPR_. A type without a
// group gives 0, which is then also printed as the price.
double movement_price(const xbase::WorkArea& card, const std::string& type) {
    switch (price_group(type)) {
    case PriceGroup::Retail: return card.num("CENA_MPR_");
    case PriceGroup::Wholesale:
    case PriceGroup::Average:
    case PriceGroup::Planned: return card.num("CENA_VPR_");
    case PriceGroup::None: break;
    }
    return 0;
}

void STAVKA_TABELE(dialogs::TextPrinter& p, const xbase::WorkArea& card, const StockCardHeading& h,
                   StockCardTotals& t) {
    // Both ends of the period count as inside. A movement outside it, or with an invalid date on
    // either side, returns before anything is added, so it changes neither the totals nor the row
    // counter.
    const xbase::Date d = card.date("DAT0_");
    if (!d.ok() || !h.first.ok() || !h.last.ok() || std::chrono::sys_days(d) < std::chrono::sys_days(h.first) ||
        std::chrono::sys_days(d) > std::chrono::sys_days(h.last))
        return;
    const double in = card.num("URO_"), out = card.num("IRO_"), debit = card.num("DUG_"), credit = card.num("POT_");
    // The sums are updated before the row is printed, so a row shows the state after its own
    // movement. An entry of 10 worth 1000 followed by an issue of 4 worth 400 shows stock 10 and
    // value 1000, then 6 and 600.
    t.XULAZ_R += in;
    t.XIZLAZ_R += out;
    t.XDUG += debit;
    t.XPOT += credit;
    t.XZALIHE = t.XULAZ_R - t.XIZLAZ_R;
    t.XSALDO = t.XDUG - t.XPOT;
    // Overwritten by each printed movement, so after the last one it holds the latest price, which
    // the closing text compares with the average.
    t.QCENA = movement_price(card, h.object_type);
    p.set_font(dialogs::font(kBodyFont), 238);
    p.qout(columns({cell(card.str("NALO_"), 8), cell(dmy(d), 10), cell(card.str("VDOK_"), 2),
                    cell(card.str("BRJ0_"), 12), quantity(in, 11), quantity(out, 11), quantity(t.XZALIHE, 12),
                    money(t.QCENA, 11), money(debit, 13), money(credit, 13), money(t.XSALDO, 13)}));
    ++t.nRow;
}

// The totals are only read here and are not reset, so each page end shows the sums since the start
// of the card and not those of the page alone.
void KRAJ_TABELE(dialogs::TextPrinter& p, const StockCardTotals& t) {
    p.set_font(dialogs::font(kBodyFont), 238);
    p.qout(rule(0));
    p.qout(columns({cell("", 8), cell("", 10), cell("", 2), cell("", 12), quantity(t.XULAZ_R, 11),
                    quantity(t.XIZLAZ_R, 11), quantity(t.XZALIHE, 12), cell("", 11), money(t.XDUG, 13),
                    money(t.XPOT, 13), money(t.XSALDO, 13)}));
    p.qout(rule(4));
}

void TEKST_TABELE(dialogs::TextPrinter& p, const StockCardArticle& a, const StockCardHeading& h,
                  StockCardTotals& t) {
    const std::string w = kMargin;
    // The average is value divided by stock, rounded to two decimals: 1000 / 3 gives 333.33. Stock
    // of zero or less gives 0, which also keeps the division away from zero.
    t.XPROS_CENA = t.XZALIHE > 0 ? std::round(t.XSALDO / t.XZALIHE * 100) / 100 : 0;
    p.set_font(dialogs::font(kBodyFont), 238);
    p.qout(w + "PROSEČNA CENA....................." + money(t.XPROS_CENA, 13));
    p.qout(w + "CENA ZADNJE PROMENE..............." + money(t.QCENA, 13));
    p.qout(w + "ZALIHE............................" + quantity(t.XZALIHE, 17) + " " + a.xjmere);
    p.qout(w + "VREDNOST ZALIHA..................." + money(t.XSALDO, 17));
    p.qout(w + " ");
    // The prices are compared as two-decimal texts.
    if (two_decimals(t.XPROS_CENA) != two_decimals(t.QCENA)) {
        // The wording of the note depends on the price group. Retail and wholesale objects are
        // told of missed price changes, the others of issues made at a price different from the
        // average.
        const bool selling = price_group(h.object_type) == PriceGroup::Retail ||
                             price_group(h.object_type) == PriceGroup::Wholesale;
        p.qout(w + "NAPOMENA:");
        if (selling) {
            p.qout(w + "Prosečna cena nije jednaka ceni zadnje promene, što ukazuje na propuštene nivelacije cene,");
            p.qout(w + "na greške u vođenje zaliha artikla, što stvara neslaganja robno-finansijsko knjigovodstvo.");
        } else {
            p.qout(w + "Prosečna cena nije jednaka ceni zadnje promene, što ukazuje na nedozvoljen izlaz po ceni");
            p.qout(w + "različitoj od prosečne cene, što će stvoriti neslaganja robno-finansijsko knjigovodstvo.");
        }
    }
    p.qout(w + "ZA RAČUNOVODSTVO");
    p.qout(w + " ");
    p.qout(w + std::string(26, '_'));
    p.qout(w + " ");
}

}  // namespace

StockCardArticle stock_card_article(const xbase::WorkArea& reg) {
    StockCardArticle a;
    // The code is left untrimmed because it is both sought in the card index and compared for
    // equality with ROBS_ of each card.
    a.SIFRA = reg.str("ROBS_");
    a.NAZIV = reg.str("ROBN_");
    a.xnaziv = text::trim(a.NAZIV);
    a.xkatal = text::trim(reg.str("DOBK_"));
    a.xbarcod = text::trim(reg.str("ROBK_"));
    a.xjmere = reg.str("MERA_");
    a.xgrupa = reg.str("GRUP_");
    a.xporez = reg.num("PPUP_");
    a.xtarifa = reg.str("TARI_");
    a.xstatus = reg.str("STAT_");
    return a;
}

std::string stock_card_kind(const std::string& stat) {
    // Trimming lets a letter stored with blanks around it match. An unknown or empty kind gets the
    // text naming all five kinds.
    const std::string k = text::trim(stat);
    if (k == "R") return "ROBA";
    if (k == "M") return "MATERIJAL";
    if (k == "P") return "PROIZVOD";
    if (k == "K") return "KOMISIONA ROBA";
    if (k == "U") return "USLUGA";
    return "ROBA-MATERIJAL-PROIZVOD-KOMISIONAROBA-USLUGA";
}

std::string price_basis_line(const std::string& object_type) {
    switch (price_group(object_type)) {
    case PriceGroup::Retail: return "ULAZ PO MALOPRODAJNOJ CENI - IZLAZ PO MALOPRODAJNOJ CENI";
    case PriceGroup::Wholesale: return "ULAZ PO VELEPRODAJNOJ CENI - IZLAZ PO VELEPRODAJNOJ CENI";
    case PriceGroup::Average:
        return "ULAZ PO NABAVNOJ CENI - IZLAZ PO PROSEČNOJ NABAVNOJ CENI - CENA ZALIHA JE PROSEČNA NABAVNA CENA";
    case PriceGroup::Planned: return "ULAZ PO PLANSKOJ CENI - IZLAZ PO PLANSKOJ CENI - CENA ZALIHA JE PLANSKA CENA";
    case PriceGroup::None: break;
    }
    return "VELEPRODAJNA CENA";
}

void write_stock_card(xbase::WorkArea& cards, const StockCardArticle& article, const StockCardHeading& heading,
                      dialogs::TextPrinter& printer, StockCardTotals& t) {
    t = StockCardTotals{};
    printer.nPage = 1;
    // The area must already be ordered by article code. The loop stops at the first card with
    // another code, so cards of the article lying elsewhere would be missed.
    cards.seek(xbase::Value(article.SIFRA), false);
    while (!cards.eof() && cards.str("ROBS_") == article.SIFRA) {
        // Row counter 1 marks a fresh page. The headings raise it to 3 and then to 9, and continue
        // returns to the same card without skipping, so that the card is printed under the
        // headings and not lost.
        if (t.nRow == 1) {
            HEDER_STRANE(printer, heading);
            t.nRow += 2;
            HEDER_TABELE(printer, article, heading);
            t.nRow += 6;
            printer.set_font(dialogs::font(kBodyFont), 238);
            continue;
        }
        STAVKA_TABELE(printer, cards, heading, t);
        cards.skip(1);
        // The counter starts at 9 after the headings and grows by one for each printed movement,
        // so the 47th brings it to 56 and ends the page. Setting it to 1 makes the next card print
        // new headings.
        if (t.nRow > kPageRows) {
            KRAJ_TABELE(printer, t);
            printer.eject();
            t.nRow = 1;
        }
    }
    KRAJ_TABELE(printer, t);
    // The closing text is kept in one piece: with a counter above 39 it moves to a new page. On a
    // first page that happens from 31 movements on, as 9 + 31 = 40.
    if (t.nRow > kPageRows - 16) {
        printer.eject();
        t.nRow = 1;
    }
    TEKST_TABELE(printer, article, heading, t);
}

bool SIFARNIK___ARTIKALA_EXTERNO_RMFK(const std::string& mode, const std::string& object_type) {
    auto& s = session::session();
    const session::CodeListContext& ctx = s.code_list;
    const int remembered = xbase::selected();
    s.date_format = "dd.mm.yyyy";
    s.century = true;
    // The article must be copied before the cards are opened, because it is read from whichever
    // area is selected now.
    const StockCardArticle article = stock_card_article(xbase::current());

    xbase::UseResult r;
    try {
        if (tables::data_file_exists(ctx.TT_DBF) && tables::data_file_exists(ctx.TT_DBF_S))
            r = xbase::use(tables::data_path(ctx.TT_DBF), kCardsAlias, {xbase::OpenMode::Shared, false, {}, true});
    } catch (const xbase::Error&) {
        r = {};
    }
    if (!r) {
        // A missing card file or index is reported as a busy one: nothing is printed.
        xbase::select(remembered);
        tolmir::S_NET("RMF KARTICE");
        return false;
    }
    // Ownership of the open table moves out of the result into this handle, and close_cards
    // releases it. Each exit from here on has to call close_cards, which also selects the
    // remembered area again.
    xbase::AreaHandle cards_table = std::move(r.area);
    xbase::WorkArea& cards = *cards_table;
    const auto close_cards = [&] {
        cards_table.close();
        xbase::select(remembered);
    };
    // Any other index is dropped first, so that the article's index is the one the seek below and
    // the loop in write_stock_card follow.
    cards.clear_indexes();
    cards.add_indexes({tables::data_path(ctx.TT_DBF_S)});
    // Checked before the period is asked for, so an article without cards is reported at once. The
    // writer repeats the seek to start from the first card.
    const bool has_cards = cards.seek(xbase::Value(article.SIFRA), false);
    if (!has_cards) {
        close_cards();
        dialogs::ui().beep(700, 55);
        tolmir::C_PORUKA(article.SIFRA + "\r\n" + article.NAZIV + "\r\nnema otvorenu RMF KARTICU", "STOP " + mode);
        return false;
    }
    if (!tolmirx::PERIOD_DATUMA2({}, 0, s.DATUM1, s.DATUM2)) {
        close_cards();
        return false;
    }
    s.TXT_fajl = tolmirx::CTXT();
    std::remove(s.TXT_fajl.c_str());
    // The values are matched by position, so their order must follow the struct. The object's own
    // objekat_tip is only printed, while the object_type argument decides the prices.
    const StockCardHeading heading{s.firm.P_NAZIV,  ctx.objekat_sifra, ctx.objekat_naziv, ctx.objekat_tip,
                                   object_type, s.DATUM1,           s.DATUM2,          today_date()};
    {
        dialogs::TextPrinter printer(s.TXT_fajl, dialogs::font("10.Courier New"));
        StockCardTotals totals;
        try {
            write_stock_card(cards, article, heading, printer, totals);
        } catch (const xbase::Error& e) {
            // A break-off keeps what was written; the viewer shows it.
            tolmir::C_GRESKA(dialogs::failure_text(e), "STOP");
        }
        // Copied after the try block, so the session receives the row counter also when the
        // writing broke off.
        s.nRow = totals.nRow;
        printer.close();
    }
    close_cards();
    tolmirx::NOTEPAD2(s.TXT_fajl, "FULL");
    dialogs::ui().drop_typeahead();
    return true;
}

void VIDI_RACUN(const std::string& object_type) {
    SIFARNIK___ARTIKALA_EXTERNO_RMFK("pregled", object_type);
    dialogs::ui().drop_typeahead();
}

}  // namespace docs
