#pragma once
// Product variants: one product code made by several recipes of the working
// object's recipe list YS_<MAG>, each naming the variant in DOBO_ and
// describing it in KLON_. An order item names its product in ROBS_ and its
// variant in DOBO_/KLON_; these routines show a product's recipes and put a
// variant into the item being edited (the current row of the order form's work
// table oRADNA). The recipe list is read in record order and a recipe belongs
// to the product when its DOBS_ equals the product code as stored.
#include <optional>
#include <string>
#include <vector>

namespace planning {

// A recipe of the recipe list, fields as stored.
struct Recipe {
    std::string DOBS_, DOBO_, KLON_;
};

// The recipes of the product code (compared over the stored five characters),
// in record order; nothing after the network message "Proizvodna Receptura"
// when the recipe list cannot be opened. The selected work area is kept.
std::optional<std::vector<Recipe>> recipes_of(const std::string& product);

// The text box text of a product's recipes: the header for none, one or more,
// an empty line and one line per recipe, each line followed by ";".
std::string recipe_text(const std::vector<Recipe>& recipes);

// The read-only box of the recipes of the product in DOBS_ of the selected
// area's current record.
void VARIJANTA_PROIZVODA_PR();
// The same for ROBS_ of the current record, then the item's variant (oRADNA
// DOBO_/KLON_) becomes the recipe whose trimmed variant code is the item's (the
// last in record order), blank when none is; left as it was when the recipe
// list could not be read.
void VARIJANTA_PROIZVODA_PN();

// Creates the pick table (DOBS_ C5, DOBO_ C5, KLON_ C100), replacing a file of
// that name; the table is left closed.
void CREATE_POMOCNA(const std::string& file);
// Copies DOBO_ and KLON_ of the pick table's current row (alias pom) into the
// current row of oRADNA, as stored; nothing when the pick table has no row.
void ZAMENI();

// Alias of the pick table while the pick window is open.
inline constexpr const char* kPickAlias = "pom";
// The pick window's title.
inline constexpr const char* kPickTitle = "Preuzmi varijantu sa [Enter] ili LeviDupliKlik --- sa [Esc] izlaz";

// The variant pick window for the product in ROBS_ of the selected area's
// current record (the item dialog's oRADNA). Enter or a double click takes the
// row's variant into the item and closes the window; Esc leaves the item as it
// was. False when the recipe list cannot be opened (no window then); otherwise
// no value.
std::optional<bool> VARIJANTA_PROIZVODA_PN_LIST();

// Explains variants, asks, requires the confirmation code and switches the
// variant mode ([RECEPTURA] ON_varijanta_proizvoda of the data folder's
// settings file) between "DA" and "NE". False when the code is refused.
std::optional<bool> RAD_SA_VARIJANTAMA_PROIZVODA();

}  // namespace planning
