#pragma once
// The register card of an article: what the object's article register keeps
// about it, shown read-only in one box, with the supplier's name and the
// article's general description.
#include <string>

namespace xbase {
class WorkArea;
}

namespace docs {

// A quantity rounded to as many decimals (0 to 3) as its text shows, the text
// being the number with `carried` decimals (a register quantity carries 3):
// 12.500 -> 12.5, 7.000 -> 7, a whole 100 carried with 0 decimals -> 100.0.
struct RoundedQuantity {
    double value = 0;
    int decimals = 0;
    std::string text() const;  // the value with exactly `decimals` decimals
};
RoundedQuantity KOLICINA___DECIMALI(double quantity, int carried = 3);

// The kind word of a kind letter as the card shows it: "Roba", "Proizvod",
// "Komisiona roba", "Usluga", "Materijal", else the letter + " Neoznačeno".
std::string article_kind_word(const std::string& stat);
// Sets the session's vrstaartikla from STAT_ of the selected area's record.
void VRSTA_ARTIKLA();

// The card's text over the register's current record (lines by ";"): the
// object type chooses the price labels; the supplier's name and the general
// description are given (an empty description shows "Nema opisa artikla").
std::string register_card_text(const xbase::WorkArea& reg, const std::string& object_type,
                               const std::string& supplier_name, const std::string& description);

// The supplier name (KUDN_) of a code in DOB.DBF by DOB_S.NTX; empty when the
// code is blank, a file is missing, the register is busy or lacks the code.
std::string supplier_name(const std::string& code);

// The card's text for the selected area's current record, the object type
// taken from the session's IoB_tip and the description read for the code.
std::string REGK_PREGLED___(const std::string& code);
// Shows the card titled "REGISTAR KARTICA ARTIKLA" and drops waiting keys.
void REGK___PREGLED(const std::string& code);

}  // namespace docs
