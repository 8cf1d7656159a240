#pragma once
// Session variables of the article lookup of the items (the xx_ variables of the current article and its panels).
// Session inherits this struct, so its members are reached as session().NAME.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "session/objects_state.h"

namespace session {

// The article of the item being edited, as the article list holds it. The
// values below are those of a fresh declaration: an item whose article cannot
// be read shows them (the code starts as four blanks, not five).
struct ArticleVariables {
    // False until the first declaration and after a release; the values are
    // then those of a fresh declaration.
    bool xx_declared = false;
    std::string xx_ROBS = "    ";                    // article code
    std::string xx_GRUP = std::string(2, ' ');       // group
    std::string xx_ROBN = std::string(25, ' ');      // name
    std::string xx_DOBK = std::string(25, ' ');      // supplier's catalogue number
    std::string xx_ROBK = std::string(25, ' ');      // barcode
    std::string xx_DOBS = std::string(4, ' ');       // supplier code
    std::string xx_VEZA = std::string(15, ' ');      // link mark
    std::string xx_TARI = " ";                       // tariff class
    double xx_PPUP = 0;                              // VAT rate in percent
    double xx_PPAP = 0;                              // second tax figure
    double xx_ZALI = 0;                              // stock in the object
    std::string xx_MERA = std::string(3, ' ');       // unit of measure
    double xx_ROK = 0;                               // term
    double xx_CENA_FAK = 0;                          // invoice price
    double xx_CENA_NAB = 0;                          // purchase price
    double xx_CENA_VPR = 0;                          // planned (wholesale) price
    double xx_CENA_MPR = 0;                          // sales (retail) price
    double xx_CENA_DEV = 0;                          // foreign-currency price
    double xx_CENA_PRO = 0;                          // average purchase price
    double xx_OSNO_AKC = 0;                          // excise base
    std::string xx_MAGS = std::string(2, ' ');       // object code stored on the article
    std::chrono::year_month_day xx_DAT0{std::chrono::year{0}, std::chrono::month{0}, std::chrono::day{0}};  // empty date
    std::string xx_OPIS;                             // general description
};

struct ArticlesState : ArticleVariables {
    // Code, name and type of the object whose stock is shown or whose list is
    // picked from (the working object for orders, the material warehouse for
    // requisitions and recipes).
    std::string IoB, IoB_ime, IoB_tip;

    // The article frame of the item dialog: the code field's text, the name
    // shown, and whether the code field takes typing.
    std::string yROBS = std::string(5, ' ');
    std::string yROBN = std::string(25, ' ');
    bool upissifre = false;

    // Full price-list price per unit of the item last calculated, shown in the
    // stock and price panel (the panel's cena_zak and the calculation's
    // Cena_zak are this one variable).
    double Cena_zak = 0;
    // The window that shows the panel's customer-price field while it is open;
    // empty (or expired) when no panel is to be redrawn.
    WindowRef oCena_zak;

    // The shared library's item panels: true while the description panel is
    // shown in place of the stock panel (the switch file's copy), and the
    // switch text read or written last.
    bool xOkvir2 = false;
    std::string cTxt;
    // The name of the object IoB names, as the stock and price panel sets it.
    std::string IoB_name;

    // The article hand-off file as last read: its code and barcode parts, trimmed.
    std::string cfg_asifra = std::string(5, ' ');
    std::string cfg_abarcod = std::string(25, ' ');
};

}  // namespace session
