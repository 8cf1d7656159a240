/*
 * Works out average prices from an object's stock cards and writes them, with stock and last
 * prices, into its article register. The cards are read in runs: a code index keeps one article's
 * cards together, and read_card_run sums them and stops on the next article's first card. From
 * these sums come the single average, the figures of one article, the refresh of one row and the
 * refresh of a whole object. The functions given open areas do the arithmetic and the writing;
 * those given an object's code open the files first and turn engine errors into 0, false or no
 * value.
 */
#include "docs/articles/average_prices.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"
#include "platform/os/files.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "tables/data_files.h"
#include "tables/layouts.h"

namespace docs {
namespace {

constexpr const char* kCaption = "PROSEČNA CENA";
// Name given to a register row that is added because cards exist for a code the register lacks. It
// fills the 25 characters of ROBN_ exactly.
constexpr const char* kNoRegisterRow = "* IMA KNJIŽENJA NA RMFK *";
// An average above this counts as none and becomes 0.
constexpr double kBound = 999999999;

// Rounding half away from zero on the value as it reads (fifteen digits).
double round_to(double x, int decimals) {
    char buf[64];
    // Printing to fifteen digits removes the binary remainder before rounding: 1.005 to two
    // decimals is 100.49999999999999 after scaling, reads as 100.5, rounds to 101 and gives 1.01
    // instead of 1.00.
    std::snprintf(buf, sizeof buf, "%.15g", x * std::pow(10.0, decimals));
    return std::round(std::strtod(buf, nullptr)) / std::pow(10.0, decimals);
}

// The card fields by position, looked up once per run.
struct CardFields {
    // A field the cards lack has a negative position here, which the readers below turn into 0 or
    // empty text, so older or narrower card tables can still be read.
    int robs, uro, iro, dug, pot, fak, nab, vpr, mpr, ppup, grup, stat, mera, tari;
    explicit CardFields(const xbase::WorkArea& c)
        : robs(c.field_index("ROBS_")),
          uro(c.field_index("URO_")),
          iro(c.field_index("IRO_")),
          dug(c.field_index("DUG_")),
          pot(c.field_index("POT_")),
          fak(c.field_index("CENA_FAK_")),
          nab(c.field_index("CENA_NAB_")),
          vpr(c.field_index("CENA_VPR_")),
          mpr(c.field_index("CENA_MPR_")),
          ppup(c.field_index("PPUP_")),
          grup(c.field_index("GRUP_")),
          stat(c.field_index("STAT_")),
          mera(c.field_index("MERA_")),
          tari(c.field_index("TARI_")) {}
};

double number_at(const xbase::WorkArea& a, int i) {
    if (i < 0) return 0;
    const xbase::Value v = a.get(i);
    return v.kind() == xbase::Value::Kind::Number ? v.number() : 0;
}

std::string text_at(const xbase::WorkArea& a, int i) {
    if (i < 0) return {};
    const xbase::Value v = a.get(i);
    return v.kind() == xbase::Value::Kind::Text ? v.text() : std::string();
}

double number_of(const xbase::WorkArea& a, const char* name) { return number_at(a, a.field_index(name)); }
std::string text_of(const xbase::WorkArea& a, const char* name) { return text_at(a, a.field_index(name)); }

// Zero and negative prices are passed over, so the cards' prices 10, 0, 12, 0 leave 12 and not the
// final 0.
void keep_positive(const xbase::WorkArea& a, int i, double& last) {
    const double v = number_at(a, i);
    if (v > 0) last = v;
}

// TOLMIR's field assignment with its box, on the given area (PLACE writes the
// selected one).
void place(xbase::WorkArea& a, const char* field, const xbase::Value& v) {
    if (const std::optional<std::string> failure = tolmir::place_into(a, kCaption, field, v))
        tolmir::C__GRESKA(*failure);
}

// A last price from the cards, or the row's own where no card carries one.
void place_price(xbase::WorkArea& a, const char* field, double last) {
    if (last > 0) place(a, field, last);
}

// The fallback of the refreshes when the stock gives no average.
double stock_fallback(const std::string& type, double vpr, double nab, double fak) {
    // Finished goods take the last VPR even when it is 0. Other types take the first that is not
    // 0: with vpr 0, nab 80 and fak 75 they get 80.
    if (type_in(type, kFinishedGoodsTypes)) return vpr;
    if (vpr != 0) return vpr;
    if (nab != 0) return nab;
    return fak;
}

// Reads the stock back from the row, so ZALI_ must be placed before this is called. Stock above 0
// gives "x", below 0 "o", and exactly 0 a blank.
void place_stock_mark(xbase::WorkArea& a) {
    const double stock = number_of(a, "ZALI_");
    place(a, "FLAG_", stock > 0 ? "x" : stock < 0 ? "o" : " ");
}

struct ObjectFiles {
    std::string list, list_index, cards, cards_index;  // bare names
};

ObjectFiles object_files(const std::string& object) {
    return {"OS_" + object + ".DBF", "OS_" + object + "_S.NTX", tables::stock_cards_file(object),
            tables::stock_cards_index(object)};
}

double one_article(const std::string& object, const std::string& code, const std::string& type, ArticleHead* caller,
                   bool round_totals) {
    xbase::SelectionGuard keep;
    try {
        const ObjectFiles f = object_files(object);
        // All four files must be there before anything is opened; one missing gives 0 without a
        // box.
        for (const std::string* name : {&f.list, &f.list_index, &f.cards, &f.cards_index})
            if (!tables::data_file_exists(*name)) return 0;
        if (text::is_blank(code)) return 0;
        // Opened shared and under an alias of its own, since read_article calls this while its
        // area on the same list is still open.
        const xbase::UseResult rl =
            xbase::use(tables::data_path(f.list), "ooREGK", {xbase::OpenMode::Shared, false, {tables::data_path(f.list_index)}});
        if (!rl) return 0;
        const xbase::UseResult rc = xbase::use(tables::data_path(f.cards), "ooRMFK",
                                               {xbase::OpenMode::Shared, false, {tables::data_path(f.cards_index)}});
        if (!rc) return 0;
        return article_average_price(*rl.area, *rc.area, {code, type, round_totals}, caller);
    } catch (const xbase::Error&) {
        // A damaged table or index gives no average.
        return 0;
    }
}

}  // namespace

bool type_in(const std::string& type, const std::string& list) {
    // An empty type would be found in every list, so it is refused first. The search is by
    // substring, which is why types must be passed as whole codes.
    return !type.empty() && list.find(type) != std::string::npos;
}

// Starts at the current card and does not seek: the caller must stand on the code's first card
// with the code index controlling. Afterwards the cards stand on the first card of the next code,
// or at the end.
CardRun read_card_run(xbase::WorkArea& cards, const std::string& code) {
    const CardFields f(cards);
    CardRun run;
    if (f.robs < 0) return run;
    // The loop compares the field's stored bytes, so the code is converted to the table's code
    // page once beforehand. A code that doesn't convert back to the same bytes gives a run of no
    // cards.
    const std::string key = text::to_cp1250(code);
    for (; !cards.eof() && cards.raw(f.robs) == key; cards.skip()) {
        ++run.cards;
        run.in += number_at(cards, f.uro);
        run.out += number_at(cards, f.iro);
        run.debit += number_at(cards, f.dug);
        run.credit += number_at(cards, f.pot);
        keep_positive(cards, f.fak, run.last_fak);
        keep_positive(cards, f.nab, run.last_nab);
        keep_positive(cards, f.vpr, run.last_vpr);
        keep_positive(cards, f.mpr, run.last_mpr);
        // These are overwritten by each card, so the last card decides even when its value is 0 or
        // blank, unlike the prices above.
        run.ppup = number_at(cards, f.ppup);
        run.grup = text_at(cards, f.grup);
        run.stat = text_at(cards, f.stat);
        run.mera = text_at(cards, f.mera);
        run.tari = text_at(cards, f.tari);
    }
    return run;
}

// Divides the value left by the quantity left. With 100 in, 60 out, 5000 debit and 2900 credit, 40
// pieces worth 2100 remain and the average is 52.50.
double article_average_price(xbase::WorkArea& register_area, xbase::WorkArea& cards, const AveragePriceCall& call,
                             ArticleHead* head) {
    const bool row = register_area.seek(xbase::Value(call.code), false);
    // Filled before the cards are sought, so the caller gets the article's data even when no
    // average comes out; without a register row the head is left untouched.
    if (row && head) {
        head->ROBN = text_of(register_area, "ROBN_");
        head->GRUP = text_of(register_area, "GRUP_");
        head->PPUP = number_of(register_area, "PPUP_");
        head->TARI = text_of(register_area, "TARI_");
        head->MERA = text_of(register_area, "MERA_");
    }
    if (!cards.seek(xbase::Value(call.code), false)) return 0;
    const CardRun run = read_card_run(cards, call.code);
    double quantity = run.in - run.out;
    double value = run.debit - run.credit;
    // Sums of decimal quantities leave tiny remainders: 0.1 + 0.2 in and 0.3 out leaves about
    // 5.5e-17, which would pass as stock and make a huge average. Rounded to three decimals it is
    // 0.
    if (call.round_totals) {
        quantity = round_to(quantity, 3);
        value = round_to(value, 2);
    }
    double average = quantity > 0 ? value / quantity : 0;
    // The order of the fallbacks matters. A selling price type takes the last VPR, or for retail
    // the last MPR even if that is 0; a cost-priced type that still has nothing then takes the
    // last NAB.
    if (type_in(call.type, kSellingPriceTypes) && average <= 0) {
        average = run.last_vpr;
        if (type_in(call.type, kRetailTypes)) average = run.last_mpr;
    }
    if (type_in(call.type, kCostPricedTypes) && average <= 0) average = run.last_nab;
    // A negative average can remain for a type without a fallback: 5 pieces with a value of -10
    // give -2, which becomes 0.
    if (average < 0 || average > kBound) average = 0;

    // The row is written for a positive average and a granted lock. A refused lock skips the
    // writing, and the average is returned all the same.
    if (average > 0 && row && register_area.rlock()) {
        place(register_area, "CENA_PRO_", average);
        if (type_in(call.type, kAveragePlannedTypes)) place(register_area, "CENA_VPR_", average);
        register_area.unlock();
    }
    return average;
}

double __ARTIKAL_PNC(const std::string& object, const std::string& code, const std::string& type, ArticleHead* caller) {
    // The two entry points differ in this last argument, which says whether the totals are rounded
    // before the division.
    return one_article(object, code, type, caller, true);
}

double TEST__ARTIKAL_PNC(const std::string& object, const std::string& code, const std::string& type,
                         ArticleHead* caller) {
    return one_article(object, code, type, caller, false);
}

// Reads one run, so the cards must stand on the code's first card and end up past its last. With
// 10 in, 4 out, 1000 debit and 340 credit, the stock is 6, the value 660, the gross average 1000 /
// 10 = 100 and the net average 660 / 6 = 110.
CardFigures card_figures(xbase::WorkArea& cards, const std::string& object, const std::string& type,
                         const std::string& code, bool gross) {
    const CardRun run = read_card_run(cards, code);
    CardFigures f;
    f.object = object;
    f.type = type;
    f.code = code;
    f.cards = run.cards;
    f.in = round_to(run.in, 3);
    f.debit = round_to(run.debit, 2);
    f.out = run.out;
    f.credit = run.credit;
    f.stock = round_to(f.in - f.out, 3);
    f.value = round_to(f.debit - f.credit, 2);
    f.last_fak = run.last_fak;
    f.last_nab = run.last_nab;
    f.last_vpr = run.last_vpr;
    f.last_mpr = run.last_mpr;
    f.gross = f.in > 0 ? f.debit / f.in : 0;
    f.net = f.stock > 0 ? f.value / f.stock : 0;
    // The fallback to the last prices applies to the net average; the gross one stays 0 when
    // nothing came in.
    if (f.net <= 0) f.net = stock_fallback(type, run.last_vpr, run.last_nab, run.last_fak);
    if (f.net > kBound) f.net = 0;
    if (f.gross > kBound) f.gross = 0;
    f.average = gross ? f.gross : f.net;
    f.ppup = run.ppup;
    f.grup = run.grup;
    f.stat = run.stat;
    f.mera = run.mera;
    f.tari = run.tari;
    return f;
}

CardFigures PROSECNACENA_FULL(const std::string& object, const std::string& type, const std::string& code,
                              std::optional<bool> BRUTOPNC) {
    xbase::SelectionGuard keep;
    // Works on the selected area, which must be the cards, already positioned on the code; without
    // a choice the net average is taken.
    return card_figures(xbase::current(), object, type, code, BRUTOPNC.value_or(false));
}

// Writes to the register's current row and doesn't look the code up there, so the caller must
// stand on the right row. The cards are sought here and may stand anywhere.
double refresh_register_row(xbase::WorkArea& register_area, xbase::WorkArea& cards, const RowRefresh& refresh) {
    CardRun run;
    if (cards.seek(xbase::Value(refresh.code), false)) run = read_card_run(cards, refresh.code);
    const bool has_cards = run.cards > 0;
    const double stock = run.in - run.out;
    double average = 0;
    if (has_cards) {
        // With 10 in and 10 out there is no stock to divide by, so the average comes from the last
        // prices instead.
        average = stock > 0 ? (run.debit - run.credit) / stock : 0;
        if (average <= 0) average = stock_fallback(refresh.type, run.last_vpr, run.last_nab, run.last_fak);
        if (average > kBound) average = 0;
    }
    xbase::WorkArea& r = register_area;
    // At the end of the register, or when another user holds the row, nothing is written.
    if (!r.eof() && r.rlock()) {
        if (has_cards) {
            place_price(r, "CENA_FAK_", run.last_fak);
            place_price(r, "CENA_NAB_", run.last_nab);
            place_price(r, "CENA_VPR_", run.last_vpr);
            place_price(r, "CENA_MPR_", run.last_mpr);
            // The full stock goes in before the mark is placed further down, because the mark is
            // read from this field.
            place(r, "ZALI_", stock);
            place(r, "CENA_PRO_", average);
            place(r, "OSNO_AKC_", 0.0);
            // An average of 0 means that no card carries a price: the row keeps its own.
            if (type_in(refresh.type, kAveragePlannedTypes) && average > 0) place(r, "CENA_VPR_", average);
            place_stock_mark(r);
        } else {
            // Without cards the row's own prices are brought into order, from retail downwards, so
            // that VPR is not above MPR, NAB not above VPR and FAK not above NAB.
            place(r, "FLAG_", "f");
            if (refresh.zero_stock_without_cards) place(r, "ZALI_", 0.0);
            const double ppup = number_of(r, "PPUP_");
            const double mpr = number_of(r, "CENA_MPR_");
            // The new VPR is MPR with the percentage taken out of it: for MPR 120 and PPUP_ 20 the
            // share is 100 * 20 / 120 = 16.67 percent, which leaves 100.
            if (number_of(r, "CENA_VPR_") > mpr)
                place(r, "CENA_VPR_", mpr - mpr * ((100 * ppup) / (100 + ppup)) / 100);
            // Each step reads the row again and so sees the price just placed. In the same example
            // a NAB of 110 drops to 100, and a FAK of 105 follows it to 100.
            if (number_of(r, "CENA_NAB_") > number_of(r, "CENA_VPR_")) place(r, "CENA_NAB_", number_of(r, "CENA_VPR_"));
            if (number_of(r, "CENA_FAK_") > number_of(r, "CENA_NAB_")) place(r, "CENA_FAK_", number_of(r, "CENA_NAB_"));
            const double vpr = number_of(r, "CENA_VPR_");
            place(r, "CENA_PRO_", vpr > 0 ? vpr : 0.0);
        }
        r.unlock();
    }
    // Read back from the row, so after a refused lock this is the price stored earlier and not the
    // one worked out above.
    return number_of(r, "CENA_PRO_");
}

double VRATI_PROSECNU_CENU_ZALIHA(const std::string&, const std::string&, const std::string& type,
                                  const std::string& code, bool zero_stock_without_cards, double* CENA) {
    xbase::SelectionGuard keep;
    // The selected area is the register, standing on the row to refresh, and the cards are the
    // area named RMFK. If either is missing the result is 0, which CENA receives too.
    xbase::WorkArea* row = xbase::area(xbase::selected());
    xbase::WorkArea* cards = xbase::area("RMFK");
    double result = 0;
    if (row && cards) result = refresh_register_row(*row, *cards, {type, code, zero_stock_without_cards});
    if (CENA) *CENA = result;
    return result;
}

ObjectRefreshResult refresh_object_prices(xbase::WorkArea& register_area, xbase::WorkArea& cards,
                                          const ObjectRefresh& refresh) {
    ObjectRefreshResult result;
    const int robs = cards.field_index("ROBS_");
    if (robs < 0) return result;
    xbase::WorkArea& r = register_area;
    // The loop has no step of its own: card_figures moves the cards past each code's run, so the
    // next turn begins at the next code.
    for (cards.go_top(); !cards.eof();) {
        const std::string code = text_at(cards, robs);
        const CardFigures f = card_figures(cards, refresh.object, refresh.type, code, refresh.gross);
        if (f.cards == 0) {  // a code the text conversion does not give back; step over it
            cards.skip();
            continue;
        }
        ++result.articles;
        if (!r.seek(xbase::Value(code), false)) {
            // A refused append ends the whole run; PROSECNECENE catches the error and shows its
            // text.
            if (!r.append_blank()) throw xbase::Error(r.path(), "append refused");
            ++result.rows_added;
            place(r, "ROBS_", code);
            place(r, "ROBN_", kNoRegisterRow);
            place(r, "GRUP_", f.grup);
            place(r, "PPUP_", f.ppup);
            place(r, "STAT_", f.stat);
            place(r, "MERA_", f.mera);
            place(r, "TARI_", f.tari);
        } else if (!r.rlock()) {
            // The cards are already past this code, so going on cannot repeat it. The article
            // stays counted although its row was not refreshed.
            continue;  // another user holds the row
        }
        // The average is written even when it is 0, whereas the last prices below replace the
        // row's own only when a card carries one.
        place(r, "CENA_PRO_", f.average);
        place_price(r, "CENA_FAK_", f.last_fak);
        place_price(r, "CENA_NAB_", f.last_nab);
        place_price(r, "CENA_VPR_", f.last_vpr);
        place_price(r, "CENA_MPR_", f.last_mpr);
        place(r, "ZALI_", f.stock);
        // Taken as the field stored it: an average of 0.004 becomes 0.00 with two decimals and so
        // leaves CENA_VPR_ alone.
        const double average = number_of(r, "CENA_PRO_");
        // As in the row refresh: no average means no card price, so the row keeps its own.
        if (type_in(refresh.type, kAveragePlannedTypes) && average > 0) place(r, "CENA_VPR_", average);
        place_stock_mark(r);
        if (r.shared()) r.unlock();
    }
    return result;
}

bool PROSECNECENE(const std::string& object, const std::string&, const std::string& type, const std::string&, bool,
                  std::optional<bool> BRUTOPNC) {
    xbase::SelectionGuard keep;
    const auto stop = [](const std::string& text) {
        tolmir::C__GRESKA(text, "Stop", 0, "G1");
        return false;
    };
    // "XX" marks an argument that was not given; both are tested before any file is touched.
    if (object == "XX") return stop("Nije zadata šifra objekta firme");
    if (type == "XX") return stop("Nije zadat tip objekta firme");
    const ObjectFiles f = object_files(object);
    try {
        if (!tables::data_file_exists(f.list) || !tables::data_file_exists(f.list_index))
            return stop("Nema fajla " + f.list + " ili " + f.list_index);
        if (!tables::data_file_exists(f.cards) || !tables::data_file_exists(f.cards_index))
            return stop("Nema fajla " + f.cards + " ili " + f.cards_index);
        // Exclusive because the code index is built anew on the next lines and rows may be added.
        xbase::UseResult rl = xbase::use(tables::data_path(f.list), "ooREGK", {xbase::OpenMode::Exclusive, false, {}});
        if (!rl) return stop("REGK artikala za objekat " + object);
        xbase::WorkArea& reg = *rl.area;
        reg.create_index(tables::data_path(f.list_index), "ROBS_");
        // The name index is kept current for the rows added here.
        const std::string by_name = "OS_" + object + "_N.NTX";
        if (tables::data_file_exists(by_name)) reg.add_indexes({tables::data_path(by_name)});
        // With the name index attached as well, the code index has to stay in control for the
        // seeks by code.
        reg.set_order(1);
        // The cards' index is rebuilt, so nobody else may have them open meanwhile.
        const xbase::UseResult rc =
            xbase::use(tables::data_path(f.cards), "ooRMFK", {xbase::OpenMode::Exclusive, false, {}});
        if (!rc) {
            // The register is released before the box, so it isn't held exclusively while the user
            // reads the message.
            rl.area.reset();
            return stop("RMFK artikala za objekat " + object);
        }
        rc.area->create_index(tables::data_path(f.cards_index), tables::kStockCardKey);
        tolmir::EC_P();
        // Its destructor closes the wait box on an error too, before the catch below shows the
        // failure.
        struct WaitBox {
            ~WaitBox() { tolmir::EC_K(); }
        } wait_box;
        refresh_object_prices(reg, *rc.area, {object, type, BRUTOPNC.value_or(false)});
    } catch (const xbase::Error& e) {
        return stop(dialogs::failure_text(e));
    }
    return true;
}

// Gives the price of the caller's article by object type and stores it in CENA_VPR as well. On
// every way out without a price that variable keeps its value.
std::optional<double> PROSECNE_NABAVNE_CENE_TEST(PriceCheckVariables& caller) {
    xbase::SelectionGuard keep;
    const ObjectFiles f = object_files(caller.IoB);
    try {
        if (!tables::data_file_exists(f.list)) return std::nullopt;
        if (!tables::data_file_exists(f.cards) || !tables::data_file_exists(f.cards_index)) return std::nullopt;
        xbase::UseResult rc =
            xbase::use(tables::data_path(f.cards), "RMFK", {xbase::OpenMode::Shared, false, {tables::data_path(f.cards_index)}});
        if (!rc) {
            tolmir::S_NET("Spisak RMFK - materijala iz objekta " + caller.IoB);
            return std::nullopt;
        }
        xbase::UseResult rl = xbase::use(tables::data_path(f.list), "REGK", {xbase::OpenMode::Shared, false, {}});
        if (!rl) {
            rc.area.reset();
            tolmir::S_NET("Spisak REGK - materijala iz objekta " + caller.IoB);
            return std::nullopt;
        }
        xbase::WorkArea& reg = *rl.area;
        reg.go_top();
        const std::string wanted = caller.aSifra;
        // The list is opened without an index, so the code is found by a walk from the top. The
        // row found stays current, which the refresh below relies on.
        if (!reg.locate([&](xbase::WorkArea& a) { return a.str("ROBS_") == wanted; })) {
            // Both tables are closed before the box waits for the user.
            rl.area.reset();
            rc.area.reset();
            tolmir::C__GRESKA("Nema u spisku artikala materijala sa šifrom " + wanted + ";", "STOP", 0, "V");
            return std::nullopt;
        }
        const std::string& t = caller.IoB_tip;
        double price = 0;
        // These types read the stored MPR and the last branch the stored VPR; the types between
        // them have their row refreshed from the cards, which also writes to the register.
        if (t == "P6" || t == "R0" || t == "U1") {
            price = number_of(reg, "CENA_MPR_");
        } else if (type_in(t, kAveragePlannedTypes)) {
            price = refresh_register_row(reg, *rc.area, {t, reg.str("ROBS_"), false});
        } else {
            price = number_of(reg, "CENA_VPR_");
        }
        caller.CENA_VPR = price;
        return price;
    } catch (const xbase::Error&) {
        return std::nullopt;
    }
}

void TEST1() {}

}  // namespace docs
