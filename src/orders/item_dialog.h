#pragma once
// The item dialog "S T A V K A  D O K U M E N T A" over the current line of the
// work table oRADNA, and its discount, excise and VAT dialog.
namespace orders {

inline constexpr const char* kItemDialogTitle = "S T A V K A  D O K U M E N T A";

// Opens the item dialog on the current work line; edit_kljuc true shows it with
// every entry protected ("Pregledaj;See"), false allows editing ("Obradi;Edit").
// A line of a voided order (BRJ0_ "PONISTENO") is refused with "Stavka je
// poništena - ne može se koristiti". Fills an empty deadline from the order,
// reads the line's article, recalculates the line, runs the window and returns
// with the work table selected and on the line. The line is recalculated again
// whenever the quantity or the agreed price changes and whenever the code field
// takes another article. A quantity, price or rate with which a value of the
// calculation would not fit its field is refused with a box naming that value,
// the field keeping the focus and the line its values.
void _TABELA_OBRADI_STAVKU_ARTIKLA(bool edit_kljuc = false);

// The close check of the item dialog: in edit mode a quantity of 0 or less
// refuses ("Količina neispravna", "STOP"), except a negative one on a line that
// was cancelled (its quantity negative when the dialog opened); so does a
// blank article code ("Šifra artikla nije upisana", "STOP"), so that no priced
// line without a code is stored. In view mode nothing is refused, since
// nothing can be corrected there.
bool STOPIZLAZ(bool view_mode = false, bool cancelled = false);

// The discount, excise and VAT dialog on the current work line: four rates,
// each recalculating the line when left.
void RABAT_AKCIZA_PDV();

}  // namespace orders
