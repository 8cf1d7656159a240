/*
 * Lets the user pick one product out of those whose name holds a word. The product list is opened
 * a second time under its own alias, so filtering and browsing it never move the caller's table.
 * The window's buttons only set the chosen code and close, and what follows from the choice
 * happens after the window returns. At that point the second area is closed, the caller's area is
 * selected again and its record is either looked up by the code or restored. Help prints whatever
 * area is selected, which during the window is the filtered list.
 */
#include "docs/articles/product_selection.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "docs/base/panel_colours.h"
#include "maker/dral.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/ui.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/os/files.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

using dialogs::grid;

constexpr const char* kRule = "----- ----- ---------------------------------------- --------------";
constexpr const char* kHeading = "RBR   ŠIFRA NAZIV PROIZVODA                          BROJ RECEPTURE";

// A column the area lacks gives an empty text, so the printout shows blanks there and a.str is
// called only for a field that exists.
std::string field(const xbase::WorkArea& a, const char* name) {
    return a.field_index(name) >= 0 ? a.str(name) : std::string();
}

}  // namespace

// The empty word needs its own test because find returns 0 for an empty text, which would count as
// a match. Case decides too: "BELI" holds "BEL" but not "bel".
bool name_holds(const std::string& name, const std::string& word) {
    return !word.empty() && name.find(word) != std::string::npos;
}

std::string selection_printout(xbase::WorkArea& list) {
    std::string out;
    // The line break comes before the text, so the printout starts with CR LF and its last line
    // has no break after it.
    const auto line = [&](const std::string& t) { out += "\r\n  " + t; };
    list.go_top();
    line("POSEBAN SPISAK RECEPTURA");
    line(" ");
    line(kRule);
    line(kHeading);
    line(kRule);
    int n = 0;
    // The numbering counts printed records and not record numbers: three records passing the
    // filter are numbered 1 to 3 wherever they stand in the table. An empty list leaves just the
    // heading.
    for (; !list.eof(); list.skip()) {
        ++n;
        line(text::pad_right(std::to_string(n), 5) + " " + text::pad_right(field(list, "DOBS_"), 5) + " " +
             text::pad_right(field(list, "DOBN_"), 40) + " " + text::pad_right(field(list, "BRJ0_"), 12));
        line(kRule);
    }
    list.go_top();
    line(" ");
    return out;
}

namespace product_selection {

void SELEKCIJA_UPUTSTVO() {
    if (!tolmir::C__NEDA("ŠTAMPANJE SPISKA", "ŠTAMPA", 0, "G1")) {
        dialogs::ui().drop_typeahead();
        return;
    }
    // A file left under the name is replaced whole.
    const std::string file = tolmirx::CTXT();
    // With no area selected the text is empty, yet the file is still written and shown, so the
    // viewer never opens an older printout left under the same name.
    xbase::WorkArea* a = xbase::area(xbase::selected());
    const std::string text = a ? selection_printout(*a) : std::string();
    os::write_file_atomic(file, text::to_cp1250(text));
    tolmirx::NOTEPAD2(file, "HELP", 80);
    dialogs::ui().drop_typeahead();
}

}  // namespace product_selection

std::optional<std::string> PROIZVODI_SELEKCIJA_SPISAK(const std::optional<std::string>& selekcija, const std::string&) {
    auto& s = session::session();
    // Area, pointer and record number are taken before anything is opened. They are what the end
    // of the function needs to find the caller's table again and to put back its record.
    const int kept_area = xbase::selected();
    xbase::WorkArea* caller = xbase::area(kept_area);
    const std::uint32_t kept_record = caller ? caller->recno() : 0;
    // Only an absent word becomes "A". A word that is given but empty stays empty, and name_holds
    // then refuses every record, so the window shows an empty list.
    const std::string word = selekcija.value_or("A");

    xbase::UseResult r;
    {
        xbase::SelectionGuard keep;
        try {
            r = xbase::use(tables::data_path(s.docs.Spi_dok), "QLISTA", {xbase::OpenMode::Shared, false, {}});
        } catch (const xbase::Error&) {
            // An exception is turned into an empty result, so an error and a plain failure to open
            // share the single exit below.
            r = {};
        }
    }
    if (!r) {
        xbase::select(kept_area);
        tolmir::S_NET("Filter Spiska artikala " + s.docs.Spi_dok);
        return std::nullopt;
    }
    std::string sifra_artikla;
    {
        xbase::WorkArea& list = *r.area;
        xbase::select(list.number());
        list.go_top();
        tolmir::EC_P("Selekcija...");
        // The filter holds its own copy of the word. The go_top after it is needed because setting
        // a filter does not by itself move off a record that fails it.
        list.set_filter([word](xbase::WorkArea& a) { return name_holds(a.str("DOBN_"), word); });
        list.go_top();
        tolmir::EC_K("Selekcija...");

        const dialogs::Font of2 = tolmir::FONT_CODEPAGE(12, "Arial Narrow", 238, true);
        const dialogs::Font of3 = tolmir::FONT_CODEPAGE(12, "Arial Narrow", 238, false);
        const dialogs::Color mixed = dialogs::rgb(100, 30, 50);
        // The buttons' text takes colour 0, the window's own.
        const std::optional<dialogs::Color> own = platform_colour(0);

        auto source = std::make_shared<dialogs::WorkAreaSource>("QLISTA");
        dialogs::Dialog d;
        d.title = "IZDVOJENI ARTIKLI (" + s.object.MAG + ")";
        d.frame = dialogs::pixels(0, 0, 345, 354);
        d.add(dialogs::text(grid(0, 0, 0, 0), "POSEBNA SELEKCIJA IZ SPISKA " + s.object.MAG))
            .with_id("oNaslov")
            .with_font(of3);
        d.add(dialogs::text(grid(1, 0, 0, 0), std::string("Proizvodi čiji naziv u sebi sadrži reč:"))).with_font(of3);
        d.add(dialogs::text(grid(2, 0, 45, 1), word)).with_id("oRec").with_font(of2).with_colors(platform_colour(3), std::nullopt);
        d.add(dialogs::group_box(grid(4, 0, 45, 11.2), std::string())).with_id("oBrowBox");
        dialogs::Column name = dialogs::field_column(source, "DOBN_", "NAZIV", 22);
        dialogs::Column code = dialogs::field_column(source, "DOBS_", "ŠIFRA", 3);
        // The list sits inside the group box with a margin of 0.2 on each side, hence 45 - 0.4 =
        // 44.6 wide and 11.2 - 0.4 = 10.8 high. A change to the box size must be repeated here.
        d.add(dialogs::browse(grid(0.2, 0.2, 45 - 0.4, 11.2 - 0.4), source, {name, code}))
            .with_id(kSelectionBrowseId)
            .inside("oBrowBox")
            .with_font(of3);
        d.add(dialogs::toolbar(grid(15.6, 0, 45, 3))).with_id("oToolBar");
        // The code is captured by reference, which holds because the dialog is read within this
        // function while the variable is alive.
        d.add(dialogs::push_button(grid(0, 0, 15, 3), std::string("Preuzmi;ENTER"),
                                   [&sifra_artikla](dialogs::Window& w) {
                                       sifra_artikla = xbase::area("QLISTA")->str("DOBS_");
                                       w.close();
                                   }))
            .inside("oToolBar")
            .with_id("preuzmi")
            .with_font(of2)
            .with_tooltip("[Enter] Preuzmi artikal")
            .with_key(13)
            .with_picture(dral::BMP_OK())
            .with_pointer(dral::ACUR())
            .with_colors(own, platform_colour(12));
        d.add(dialogs::push_button(grid(0, 15, 15, 3), std::string("Help"),
                                   [](dialogs::Window& w) {
                                       // Printing walks the same area the browse shows and leaves
                                       // it on its first record, so the window is redrawn and the
                                       // focus goes back to the list.
                                       product_selection::SELEKCIJA_UPUTSTVO();
                                       w.refresh();
                                       w.focus(kSelectionBrowseId);
                                   }))
            .inside("oToolBar")
            .with_id("help")
            .with_font(of2)
            .with_tooltip("[F1] Help")
            .with_key(dialogs::function_key(1))
            .with_picture(dral::BMP_HLP())
            .with_pointer(dral::OCUR())
            .with_colors(own, mixed);
        d.add(dialogs::push_button(grid(0, 30, 15, 3), std::string("Izlaz"),
                                   [&sifra_artikla](dialogs::Window& w) {
                                       sifra_artikla.clear();
                                       w.close();
                                   }))
            .inside("oToolBar")
            .with_id("izlaz")
            .with_font(of2)
            .with_tooltip("[Esc] Odustani od preuzimanja")
            .with_key(dialogs::kEsc)
            .with_picture(dral::BMP_ESC())
            .with_pointer(dral::ACUR())
            .with_colors(own, mixed);
        d.initial_focus = kSelectionBrowseId;
        dialogs::read(d);
        r.area.reset();  // only read: nothing to report on closing
    }
    xbase::select(kept_area);
    // The caller's record is touched only if its area number still holds the same table as at the
    // start.
    if (caller && xbase::area(kept_area) == caller) {
        if (!text::is_blank(sifra_artikla)) {
            caller->go_top();
            const std::string wanted = sifra_artikla;
            caller->locate([wanted](xbase::WorkArea& a) { return a.str("DOBS_") == wanted; });
        } else {
            caller->go_to(kept_record);
        }
    }
    dialogs::ui().drop_typeahead();
    // An empty text means the window was left without a choice, while nullopt above means that it
    // was never shown. A blank code is returned as it was read, although the caller's record is
    // then restored as if nothing had been chosen.
    return sifra_artikla;
}

}  // namespace docs
