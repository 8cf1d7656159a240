/*
 * Looks up the recipes of a product and carries the chosen variant's code and description into the
 * current item of the order form. The recipes come from one scan of the warehouse's recipe table,
 * and a table that cannot be opened is kept apart from a product without recipes. One routine
 * matches the code already in the item, another lets the user pick from a temporary table, and
 * both write DOBO_ and KLON_ together. The last routine switches the work with variants on or off
 * in the ini file and in the session.
 */
#include "planning/variants.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "planning/planning_state.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace planning {

namespace {

// The order form's work table of items.
constexpr const char* kItemsAlias = "oRADNA";
constexpr const char* kRecipesBusy = "Proizvodna Receptura";

// The names are those of the recipe fields, so a recipe is copied field by field. The fields have
// a fixed width: 5 characters for each code and 100 for the description.
xbase::Structure pick_structure() {
    xbase::Structure s;
    s.push_back(xbase::FieldDef{"DOBS_", 'C', 5, 0});
    s.push_back(xbase::FieldDef{"DOBO_", 'C', 5, 0});
    s.push_back(xbase::FieldDef{"KLON_", 'C', 100, 0});
    return s;
}

// The routines' edge: a field of the selected area's record (blank without one).
std::string current_text(const char* field) {
    // Reads whichever area is selected at the moment, so callers take the product code before they
    // open tables of their own. An unknown field gives blank text as well, not an error.
    xbase::WorkArea* a = xbase::area(xbase::selected());
    return a && !a->eof() && a->field_index(field) >= 0 ? a->str(field) : std::string();
}

}  // namespace

// An empty result means that the product has no recipes; nullopt means that the table could not be
// opened and the user has been told. Callers that change an item must tell the two apart.
std::optional<std::vector<Recipe>> recipes_of(const std::string& product) {
    xbase::SelectionGuard keep;
    xbase::UseResult r;
    try {
        // The warehouse code is part of the table's name: "01" would give YS_01.DBF. An open that
        // throws ends in the same message as one that returns nothing.
        r = open_data_table("YS_" + session::session().object.MAG + ".DBF", "rec", xbase::OpenMode::Shared);
    } catch (const xbase::Error&) {
        r = {};
    }
    if (!r) {
        tolmir::S_NET(kRecipesBusy);
        return std::nullopt;
    }
    xbase::AreaHandle rec = std::move(r.area);
    std::vector<Recipe> out;
    for (rec->go_top(); !rec->eof(); rec->skip()) {
        // Compared without trimming, unlike the variant codes further down, so the product must be
        // passed just as its field returns it.
        if (rec->str("DOBS_") == product) out.push_back(Recipe{rec->str("DOBS_"), rec->str("DOBO_"), rec->str("KLON_")});
    }
    return out;
}

// The heading depends on the count: none, one, or several recipes. The callers pass an empty list
// for an unreadable table too, which is why the first heading names both causes.
std::string recipe_text(const std::vector<Recipe>& recipes) {
    std::vector<std::string> lines;
    if (recipes.empty()) {
        lines = {"Proizvod nema Recepturu", "ili je spisak receptura nedostupan"};
    } else if (recipes.size() == 1) {
        lines = {"Proizvod nema Varijante", "(isti proizvod nema više različitih receptura)",
                 "Receptura postoji samo za proizvod:"};
    } else {
        lines = {"Proizvod ima Varijante", "(isti proizvod ima više različitih receptura - varijanti)",
                 "Postoje Recepture za sledeće proizvode:"};
    }
    lines.emplace_back();
    for (const Recipe& r : recipes) lines.push_back(r.DOBS_ + " " + r.DOBO_ + " " + text::trim(r.KLON_));
    std::string out;
    // Each line ends with a semicolon, the last one included. One recipe gives three heading
    // lines, a blank one and its own, so five semicolons.
    for (const std::string& l : lines) out += l + ";";
    return out;
}

void VARIJANTA_PROIZVODA_PR() {
    const std::optional<std::vector<Recipe>> recipes = recipes_of(current_text("DOBS_"));
    tolmir::C__PROCITAJ(recipe_text(recipes.value_or(std::vector<Recipe>{})), "VarPro :: Varijante Proizvoda", 0, "V");
}

void VARIJANTA_PROIZVODA_PN() {
    xbase::SelectionGuard keep;
    const std::optional<std::vector<Recipe>> recipes = recipes_of(current_text("ROBS_"));
    xbase::WorkArea* item = xbase::area(kItemsAlias);
    std::string code, description;
    if (recipes && item && !item->eof()) {
        const std::string wanted = text::trim(item->str("DOBO_"));
        // There is no break, so of several recipes with the item's variant code the last one
        // supplies the description.
        for (const Recipe& r : *recipes) {
            if (text::trim(r.DOBO_) == wanted) {
                code = text::trim(r.DOBO_);
                description = text::trim(r.KLON_);
            }
        }
    }
    tolmir::C__PROCITAJ(recipe_text(recipes.value_or(std::vector<Recipe>{})), "VarPro :: Varijante Proizvoda", 0, "V");
    // Without a completed scan there is nothing to compare with: the item keeps its variant.
    if (!recipes || !item || item->eof()) return;
    // After a completed scan without a match both texts are still empty, so the item is cleared:
    // an item with variant "B" loses it when the product has just "A" and "C".
    item->put("DOBO_", code);
    item->put("KLON_", description);
}

void CREATE_POMOCNA(const std::string& file) {
    xbase::SelectionGuard keep;
    std::error_code ec;
    // The error code keeps a file that is not there from throwing; the table is then created
    // empty, with no rows left from an earlier pick.
    std::filesystem::remove(file, ec);
    xbase::create_table(file, pick_structure());
}

void ZAMENI() {
    xbase::WorkArea* pick = xbase::area(kPickAlias);
    xbase::WorkArea* item = xbase::area(kItemsAlias);
    // With no recipes the pick table stands at its end, so choosing in an empty list leaves the
    // item as it was.
    if (!pick || !item || pick->eof() || item->eof()) return;
    item->put("DOBO_", pick->str("DOBO_"));
    item->put("KLON_", pick->str("KLON_"));
}

// False means that the pick table or the recipes could not be opened. Otherwise the result is
// nullopt, whether a row was chosen or not, so the caller has to look at the item itself.
std::optional<bool> VARIJANTA_PROIZVODA_PN_LIST() {
    xbase::SelectionGuard keep;
    // Read first, while the caller's area is still the selected one.
    const std::string product = current_text("ROBS_");
    const std::string file = tolmir::GDE_TMP("p") + ".DBF";
    CREATE_POMOCNA(file);
    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    xbase::UseResult p = xbase::use(file, kPickAlias, exclusive);
    if (!p) {
        tolmir::S_NET(file);
        return false;
    }
    xbase::AreaHandle pick = std::move(p.area);
    const std::optional<std::vector<Recipe>> recipes = recipes_of(product);
    if (!recipes) {
        pick.reset();
        return false;
    }
    for (const Recipe& r : *recipes) {
        // If a row cannot be added the filling stops, and the user chooses from the rows copied so
        // far.
        if (!pick->append_blank()) break;
        pick->put("DOBS_", r.DOBS_);
        pick->put("DOBO_", r.DOBO_);
        pick->put("KLON_", r.KLON_);
    }
    // Appending leaves the area on the last row; the list is to open on the first.
    pick->go_top();
    tolmirx::BROWSER_COLOR();

    auto source = std::make_shared<dialogs::WorkAreaSource>(kPickAlias);
    // Shows 40 characters of a description that may have 100; ZAMENI copies the whole field.
    dialogs::Column klon = dialogs::field_column(source, "KLON_", "", 40);
    klon.font = dialogs::font("8.Helv");
    dialogs::Dialog d;
    d.title = kPickTitle;
    d.add(dialogs::browse(dialogs::grid(0, 0, 80, 6), source,
                          {dialogs::field_column(source, "DOBS_", "", 5), dialogs::field_column(source, "DOBO_", "", 5),
                           klon}))
        .with_id("oBrowse")
        .with_font(dialogs::font("10.Courier"))
        .without_headings()
        .with_action([](dialogs::Window& w) {
            ZAMENI();
            w.close();
        });
    d.initial_focus = "oBrowse";
    dialogs::read(d);
    // The columns read the pick table through their source, so they are dropped before the table
    // is closed.
    d.elements.clear();
    pick.reset();
    return std::nullopt;
}

// Nullopt is returned both when the user declines and when the switch is done; false comes just
// from a refused C__SIFRA, before anything is read or written.
std::optional<bool> RAD_SA_VARIJANTAMA_PROIZVODA() {
    static const char* const kLines[] = {
        "RAD SA VIŠE VARIJANTI JEDNOG PROIZVODA",
        "Jedan isti proizvod može se proizvoditi u više varijanti.",
        "Varijanta je isti proizvod ali sa izmenom koja od njega",
        "ne pravi novi proizvod, na primer:",
        "",
        " - korišćen je za deo proizvoda drugi materijal",
        " - korišćen je materijal drugog tipa ili kvaliteta",
        " - korišćena je drugačija količina materijala",
        " - korišćena je druga boja ili je drugi način obrade",
        " - korišćeno je drugo pakovanje i opremanje proizvoda",
        " - i ostalo...",
        "",
        "U ovom slučaju svaka Varijanta mora da ima svoju posebnu",
        "recepturu ali šifra i naziv proizvoda u svakoj od tih",
        "receptura ostaju isti - menjaju se samo materijali kao i",
        "operacije i radni sati mašina i radnika.",
        "",
        "Svaka ova receptura mora tada uz proizvod imati Oznaku",
        "Varijante proizvoda i Opis Varijante proizvoda, kako bi",
        "se u Proizvodnom nalogu mogao proizvod označiti šifrom",
        "proizvoda i oznakom Varijante a zatim na osnovu obe te",
        "oznake se proizvod traži i pronalazi u recepturi, koja",
        "tada pravi specifikaciju potrebnog materijala, operacija",
        "i radnih sati mašina i radnika za tu zadatu varijantu.",
        "",
        "Ova operacija uključuje i isključuje rad sa Varijantom",
        "proizvoda, što znači da taj rad možete koristiti samo",
        "ako vam treba, i tada ga uključite, inače ga isključite.",
    };
    std::string text;
    for (const char* l : kLines) text += std::string(l) + ";";
    planning_state().TXT_VERDANA = text;
    if (!tolmir::C__NEDA(text, "Uključi ili Isključi rad sa varijantama proizvoda", 1, "H")) return std::nullopt;
    if (!tolmir::C__SIFRA(5)) return false;
    session::Session& s = session::session();
    s.inif = tolmir::GDE_SAM() + "\\" + "ventorix.ini";
    const std::string stored = tolmir::INI_READ_C("RECEPTURA", "ON_varijanta_proizvoda", s.inif);
    s.ON_varijanta_proizvoda = stored;
    // A blank or absent setting counts as off, so the first run writes "DA" and the next one "NE".
    // Any other stored text counts as on and is turned to "NE".
    const bool off = stored == "NE" || text::is_blank(stored);
    tolmir::INI_WRITE("C", "RECEPTURA", "ON_varijanta_proizvoda", std::string(off ? "DA" : "NE"), s.inif);
    // Read back from the file so that the session and the message below show what is really
    // stored, even if the write did not take effect.
    s.ON_varijanta_proizvoda = tolmir::INI_READ_C("RECEPTURA", "ON_varijanta_proizvoda", s.inif);
    tolmir::C__PORUKA("Uključen je Rad sa Varijantama Proizvoda: " + s.ON_varijanta_proizvoda);
    return std::nullopt;
}

}  // namespace planning
