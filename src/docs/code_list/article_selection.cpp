#include "docs/code_list/article_selection.h"

#include <algorithm>
#include <memory>

#include "docs/code_list/article_code_list.h"
#include "maker/dral.h"
#include "maker/tolmir.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/ui.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

using dialogs::grid;

constexpr const char* kAlias = "QLISTA";

// Where the caller stood, to go back to.
struct Position {
    std::uint32_t recno = 0;
    bool eof = false;
};

void restore(xbase::WorkArea& a, const Position& p) {
    if (p.eof) {
        a.go_bottom();
        a.skip(1);
    } else {
        a.go_to(p.recno);
    }
}

// SELEKCIJA_SPISAK's window over the open QLISTA, part of its edge: the code
// taken, "" when none.
std::string pick(const std::string& selekcija, const std::string& qmag, const std::string& description) {
    std::string sifra_artikla;
    const dialogs::Font second_font = tolmir::FONT_CODEPAGE(12, "Arial Narrow", 238, true);
    dialogs::Dialog d;
    d.title = "IZDVOJENI ARTIKLI (" + qmag + ")";
    // In the top right corner of the window it opens over (beside the
    // desktop's corner would put it outside the screen).
    d.frame = dialogs::pixels(0, 0, 345, 354);
    d.on_owner = dialogs::OwnerPlace{dialogs::OwnerPlace::Corner::TopRight, 0};
    d.add(dialogs::text(grid(0, 0, 0, 1), "POSEBNA SELEKCIJA IZ SPISKA " + qmag));
    d.add(dialogs::text(grid(1, 0, 0, 1), description));
    // The searched text stands after the description line, which is wider than 23 columns
    // in the window's font.
    d.add(dialogs::text(grid(1, std::max(23.0, double(text::length(description)) + 1), 0, 1), selekcija))
        .with_font(second_font);
    d.add(dialogs::group_box(grid(2, 0, 45, 11.2), "")).with_id("oBox");
    auto src = std::make_shared<dialogs::WorkAreaSource>(kAlias);
    const auto column = [&src](const char* field, const char* heading, int width) {
        return dialogs::field_column(src, field, heading, width);
    };
    std::vector<dialogs::Column> columns = {column("ROBN_", "NAZIV", 15),     column("ROBS_", "ŠIFRA", 3),
                                            column("CENA_VPR_", "CENA", 6),   column("CENA_MPR_", "CENA", 6),
                                            column("ROBK_", "BARCOD", 8),     column("MERA_", "JMR", 2)};
    d.add(dialogs::browse(grid(0.2, 0.2, 44.6, 10.8), src, std::move(columns))).with_id("oList").inside("oBox");
    d.add(dialogs::toolbar(grid(13.6, 0, 45, 3))).with_id("oToolBar").with_font(second_font);
    const dialogs::Color face = dialogs::rgb(100, 30, 50);
    d.add(dialogs::push_button(grid(0, 0, 15, 3), "Preuzmi;ENTER",
                               [&sifra_artikla](dialogs::Window& w) {
                                   xbase::WorkArea* q = xbase::area(kAlias);
                                   sifra_artikla = q ? q->str("ROBS_") : std::string(5, ' ');
                                   w.close();
                               }))
        .inside("oToolBar")
        .with_tooltip("[Enter] Preuzmi artikal")
        .with_key(13)
        .with_picture(dral::BMP_OK())
        .with_pointer(dral::ACUR())
        .with_colors(dialogs::palette(0), dialogs::palette(12));
    d.add(dialogs::push_button(grid(0, 15, 15, 3), "Help",
                               [](dialogs::Window& w) {
                                   SELEKCIJA_UPUTSTVO();
                                   w.refresh();
                                   w.focus("oList");
                               }))
        .inside("oToolBar")
        .with_tooltip("[F1] Help")
        .with_key(dialogs::function_key(1))
        .with_picture(dral::BMP_HLP())
        .with_pointer(dral::OCUR())
        .with_colors(dialogs::palette(0), face);
    d.add(dialogs::push_button(grid(0, 30, 15, 3), "Izlaz",
                               [&sifra_artikla](dialogs::Window& w) {
                                   sifra_artikla.clear();
                                   w.close();
                               }))
        .inside("oToolBar")
        .with_tooltip("[Esc] Odustani od preuzimanja")
        .with_key(dialogs::kEsc)
        .with_picture(dral::BMP_ESC())
        .with_pointer(dral::ACUR())
        .with_colors(dialogs::palette(0), face);
    d.initial_focus = "oList";
    dialogs::read(d);
    d.elements.clear();
    return sifra_artikla;
}

}  // namespace

SelectionMode selection_mode(const std::string& mode) {
    if (mode == kSelectByName) return {"ROBN_", "Artikli čiji naziv sadrži reč = "};
    if (mode == kSelectByLink) return {"VEZA_", "Artikli čija oznaka veze sadrži = "};
    if (mode == kSelectBySupplier) return {"DOBS_", "Artikli čija šifra dobavljača sadrži = "};
    return {nullptr, "Opis selekcije"};
}

bool selection_matches(const std::string& field_text, const std::string& searched) {
    return !searched.empty() && field_text.find(searched) != std::string::npos;
}

std::optional<std::string> SELEKCIJA_SPISAK(const std::string& selekcija, const std::string& mode,
                                            const std::string& file, const std::string& object_code) {
    const auto& s = session::session();
    const int caller = xbase::selected();
    xbase::WorkArea* caller_area = xbase::area(caller);
    const Position was = caller_area ? Position{caller_area->recno(), caller_area->eof()} : Position{};

    const bool working = text::trim(file).empty();
    const std::string qmag = working ? s.object.MAG : object_code;
    const std::string table = working ? (s.S_DBF.empty() ? "OS_" + s.object.MAG + ".DBF" : s.S_DBF) : file;
    xbase::UseResult r;
    try {
        r = xbase::use(tables::data_path(table), kAlias, {xbase::OpenMode::Shared, false, {}, true});
    } catch (const xbase::Error&) {
        r = {};
    }
    if (!r) {
        xbase::select(caller);
        tolmir::S_NET("Filter Spiska artikala " + table);
        return std::nullopt;
    }
    std::string taken;
    {
        const xbase::AreaHandle q = std::move(r.area);
        q->go_top();
        tolmir::EC_P("Selekcija...");
        const SelectionMode m = selection_mode(mode);
        if (m.field) {
            const std::string field = m.field;
            q->set_filter([field, selekcija](xbase::WorkArea& a) { return selection_matches(a.str(field), selekcija); });
        }
        q->go_top();
        tolmir::EC_K("Selekcija...");
        taken = pick(selekcija, qmag, m.description);
    }
    xbase::select(caller);
    if (xbase::WorkArea* a = xbase::area(caller)) {
        if (!text::trim(taken).empty()) {
            a->go_top();
            a->locate([&taken](xbase::WorkArea& w) { return w.str("ROBS_") == taken; }, xbase::Scope::rest());
        } else {
            restore(*a, was);
        }
    }
    dialogs::ui().drop_typeahead();
    return taken;
}

}  // namespace docs
