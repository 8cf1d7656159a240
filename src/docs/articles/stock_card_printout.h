#pragma once
// The stock card (RMF card) of one article in one object for a period: every
// movement with the running stock and value, totals per page, the average
// price and a note for accounting, as a 132-character text shown in the viewer.
#include <string>

#include "platform/xbase/value.h"

namespace dialogs {
class TextPrinter;
}
namespace xbase {
class WorkArea;
}

namespace docs {

// The article values taken once from its register record.
struct StockCardArticle {
    std::string SIFRA;    // ROBS_ as stored, the search key
    std::string NAZIV;    // ROBN_ as stored
    std::string xnaziv, xkatal, xbarcod;  // ROBN_, DOBK_, ROBK_ trimmed
    std::string xjmere, xgrupa, xtarifa, xstatus;  // MERA_, GRUP_, TARI_, STAT_ as stored
    double xporez = 0;    // PPUP_
};
StockCardArticle stock_card_article(const xbase::WorkArea& reg);

// The object and period the card is written for.
struct StockCardHeading {
    std::string firm;                                     // P_NAZIV
    std::string object_code, object_name, object_kind;    // objekat_sifra, objekat_naziv, objekat_tip
    std::string object_type;                              // QTIP: the type the prices follow
    xbase::Date first, last;                              // DATUM1, DATUM2
    xbase::Date today;
};

// Running values of one printout.
struct StockCardTotals {
    int nRow = 1;
    double XULAZ_R = 0, XIZLAZ_R = 0, XDUG = 0, XPOT = 0, XZALIHE = 0, XSALDO = 0;
    double QCENA = 0, XPROS_CENA = 0;
};

// The kind name of a kind letter, and the price basis line of an object type.
std::string stock_card_kind(const std::string& stat);
std::string price_basis_line(const std::string& object_type);

// Writes the card of the cards area's run of the article (the area is sought
// to its first card here) into the open printer.
void write_stock_card(xbase::WorkArea& cards, const StockCardArticle& article, const StockCardHeading& heading,
                      dialogs::TextPrinter& printer, StockCardTotals& totals);

// The printout for the selected area's current article with the session's
// code list context: true when the card was written and shown.
bool SIFARNIK___ARTIKALA_EXTERNO_RMFK(const std::string& mode = "pregled", const std::string& object_type = "00");
// "RMFK;F12" of the code list.
void VIDI_RACUN(const std::string& object_type);

}  // namespace docs
