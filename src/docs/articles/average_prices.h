#pragma once
// Weighted average purchase prices of an object's articles, from the object's
// stock cards (OT_ + object + .DBF, index on ROBS_+DTOS(DAT0_)) into its
// article register (OS_ + object + .DBF, index on ROBS_): for one article, for
// the register row the caller stands on, and for the whole object in one pass
// over the cards.
//
// Each job has a core function over tables the caller holds open and a routine
// under the system's name that opens them (or reads the selected area) around
// it. Every routine gives the selected work area back as it found it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace xbase {
class WorkArea;
}

namespace docs {

// Object types, by the text lists the prices are steered by; a type belongs to
// a list when the list's text holds it (type_in).
inline constexpr const char* kSellingPriceTypes = "R0,P6,K1,K3,U1,R1,R2,R3,R4,R5,K2,K4,U2";
inline constexpr const char* kRetailTypes = "R0,P6,K1,K3,U1";
inline constexpr const char* kCostPricedTypes = "M1,M2,M3,M4,M5,M6,M7,M8,R6,R7,R8,R9,P1,P2,P3,P4,P5,PJ";
// Objects whose planned price (CENA_VPR_) is the average.
inline constexpr const char* kAveragePlannedTypes = "M1,M2,M3,M4,M5,M6,M7,M8,R6,R7,R8,R9,PJ";
inline constexpr const char* kFinishedGoodsTypes = "P1,P2,P3,P4,P5";

// Whether a two-letter object type is one of the comma-separated list
// (empty types are in none).
bool type_in(const std::string& type, const std::string& list);

// One article's run of stock cards.
struct CardRun {
    std::uint32_t cards = 0;                                   // cards read
    double in = 0, out = 0, debit = 0, credit = 0;             // sums of URO_, IRO_, DUG_, POT_
    double last_fak = 0, last_nab = 0, last_vpr = 0, last_mpr = 0;  // last price above 0 of each kind, else 0
    double ppup = 0;                                           // PPUP_ of the last card
    std::string grup, stat, mera, tari;                        // GRUP_, STAT_, MERA_, TARI_ of the last card
};

// Reads the cards from the current one on while ROBS_ equals the code exactly
// (trailing blanks count), in the area's controlling order. Leaves the area on
// the first card after the run (or at its end).
CardRun read_card_run(xbase::WorkArea& cards, const std::string& code);

// The register fields that the one-article price hands to the calling
// program's item variables (ROBN, GRUP, PPUP, TARI, MERA).
struct ArticleHead {
    std::string ROBN, GRUP, TARI, MERA;
    double PPUP = 0;
};

// ---- One article ----

struct AveragePriceCall {
    std::string code;          // article code as stored ("00012")
    std::string type;          // object type
    bool round_totals = true;  // false: stock quantity and value divided unrounded
};

// The average price of one article (0 when none can be determined), with the
// fallbacks of the object's type. Preconditions: the register's code index and
// the cards' card index control their areas. When the average is above 0 and
// the article's row exists and can be locked, writes CENA_PRO_ (and CENA_VPR_
// for kAveragePlannedTypes) and releases the lock. Fills head from the row
// when it exists and head is given.
double article_average_price(xbase::WorkArea& register_area, xbase::WorkArea& cards, const AveragePriceCall& call,
                             ArticleHead* head = nullptr);

// Opens the object's register (ooREGK) and cards (ooRMFK) shared around
// article_average_price; 0 without a box when a file is missing or busy, the
// code is blank or a file is damaged. caller receives the row's fields.
double __ARTIKAL_PNC(const std::string& object, const std::string& code, const std::string& type,
                     ArticleHead* caller = nullptr);
// The same with the stock quantity and value not rounded before the division.
double TEST__ARTIKAL_PNC(const std::string& object, const std::string& code, const std::string& type,
                         ArticleHead* caller = nullptr);

// ---- The figures of one article's cards ----

struct CardFigures {
    double average = 0;  // the one chosen: gross when asked for, else net
    std::string object, type, code;
    std::uint32_t cards = 0;
    double in = 0;       // sum of URO_, rounded to 3 decimals
    double debit = 0;    // sum of DUG_, rounded to 2 decimals
    double out = 0;      // sum of IRO_
    double credit = 0;   // sum of POT_
    double stock = 0;    // in - out, rounded to 3 decimals
    double value = 0;    // debit - credit, rounded to 2 decimals
    double last_fak = 0, last_nab = 0, last_vpr = 0, last_mpr = 0;
    double net = 0;      // value / stock, after the stock fallback and the bound
    double gross = 0;    // debit / in, after the bound
    double ppup = 0;
    std::string grup, stat, mera, tari;  // of the last card
};

// Runs the article's cards from the current card (see read_card_run).
CardFigures card_figures(xbase::WorkArea& cards, const std::string& object, const std::string& type,
                         const std::string& code, bool gross);

// The same on the selected area, which it selects again; BRUTOPNC is the
// calling program's logical of that name (none: false).
CardFigures PROSECNACENA_FULL(const std::string& object, const std::string& type, const std::string& code,
                              std::optional<bool> BRUTOPNC = std::nullopt);

// ---- The register row the caller stands on ----

struct RowRefresh {
    std::string type;
    std::string code;
    bool zero_stock_without_cards = false;  // ZALI_ := 0 on a row without cards
};

// Refreshes the current row of register_area from the article's cards: last
// prices, stock, average, excise base and stock mark ("x", "o", " "; "f"
// without cards, with its prices put in order). A price that no card carries
// above 0 keeps the row's own. The row is written under its record lock
// (released at once; a refused lock writes nothing). Precondition: the cards'
// card index controls. Returns CENA_PRO_ as the row holds it afterwards.
double refresh_register_row(xbase::WorkArea& register_area, xbase::WorkArea& cards, const RowRefresh& refresh);

// On the cards open under "RMFK" and the row current in the selected area.
// The object code and name have no effect. CENA receives the result.
double VRATI_PROSECNU_CENU_ZALIHA(const std::string& object = "00", const std::string& name = "GREŠKA U ŠIFRI OBJEKTA",
                                  const std::string& type = "00", const std::string& code = {},
                                  bool zero_stock_without_cards = false, double* CENA = nullptr);

// ---- The whole object ----

struct ObjectRefresh {
    std::string object, type;
    bool gross = false;  // write the gross average
};

struct ObjectRefreshResult {
    std::size_t articles = 0;    // articles that have cards
    std::size_t rows_added = 0;  // register rows added for them
};

// One pass over every card in card order: per article its figures, its row
// sought in the register (added, named "* IMA KNJIŽENJA NA RMFK *", when
// missing) and written with the average, the last prices (a price that no card
// carries above 0 keeps the row's own), the stock and the stock mark. Rows
// without cards stay as they are. Preconditions: the register's code index and
// the cards' card index control; the register may be written without locks
// (exclusive open) or every row can be locked.
ObjectRefreshResult refresh_object_prices(xbase::WorkArea& register_area, xbase::WorkArea& cards,
                                          const ObjectRefresh& refresh);

// Opens the register and the cards exclusively, rebuilds both code indexes
// and runs refresh_object_prices under the wait box. False after its error box
// (title "Stop"): no object code or type, a missing file or index, a table in
// use. The name and the last two arguments have no effect.
bool PROSECNECENE(const std::string& object = "XX", const std::string& name = "NEMA OBJEKTA",
                  const std::string& type = "XX", const std::string& unused_code = "00000", bool unused_flag = false,
                  std::optional<bool> BRUTOPNC = std::nullopt);

// ---- The price an object values one article at ----

// The calling program's variables the check reads and the one it sets.
struct PriceCheckVariables {
    std::string IoB, IoB_ime, IoB_tip, aSifra;
    std::optional<double> CENA_VPR;  // set to the price found
};

// Shops (P6, R0, U1): the row's CENA_MPR_; kAveragePlannedTypes: the row
// refreshed from the cards and its CENA_PRO_; others: its CENA_VPR_. Nothing
// when a file is missing, busy (network message) or the
// article is not in the register (error box).
std::optional<double> PROSECNE_NABAVNE_CENE_TEST(PriceCheckVariables& caller);
// Exported for the package's programs; does nothing.
void TEST1();

}  // namespace docs
