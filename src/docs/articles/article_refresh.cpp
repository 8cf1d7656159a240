/*
 * Rebuilds the code index of an object's stock cards and then brings the register up to date from
 * them, row by row, after the user agrees. The first open of the cards is exclusive for the index,
 * the second is shared for the reading. Each row is noted in an undo list before it changes, so an
 * engine error puts the rows back and ends in a failure outcome. After a full run the marks left
 * in FLAG_ are counted for the report. The register is returned to its earlier position, which the
 * code list on screen depends on.
 */
#include "docs/articles/article_refresh.h"

#include "docs/articles/average_prices.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "ops/undo.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

constexpr const char* kCardsAlias = "RMFK";
constexpr const char* kCardsName = "Računi - RMFK kartice";
constexpr const char* kTitle = "Uređenje i Ažuriranje cena i zaliha";

// The separator goes between lines, so an empty last element leaves a closing ";": {"a", "b", ""}
// gives "a;b;".
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? ";" : "") + lines[i];
    return out;
}

// Past the end there is no record to go to by number, so that position is reached again by
// stepping one beyond the last record.
void go_back(xbase::WorkArea& reg, std::uint32_t recno, bool eof) {
    if (eof) {
        reg.go_bottom();
        reg.skip(1);
    } else {
        reg.go_to(recno);
    }
}

// The cards' code index is built anew under an exclusive open; the cards
// are then opened shared with it for the refresh.
ops::Outcome refresh_of(xbase::WorkArea& reg, const session::CodeListContext& ctx) {
    const std::string cards_path = tables::data_path(ctx.TT_DBF);
    const std::string index_path = tables::data_path(ctx.TT_DBF_S);
    {
        xbase::UseResult r = xbase::use(cards_path, kCardsAlias, {xbase::OpenMode::Exclusive, false, {}, true});
        if (!r) return ops::Outcome::busy(kCardsName);
        r.area->create_index(index_path, "ROBS_+DTOS(DAT0_)");
        // The exclusive area must be closed before the shared open below, which would otherwise
        // meet this program's own hold on the file.
        r.area.close();
    }
    xbase::UseResult r = xbase::use(cards_path, kCardsAlias, {xbase::OpenMode::Shared, false, {}, true});
    if (!r) return ops::Outcome::busy(kCardsName);
    const xbase::AreaHandle cards = std::move(r.area);
    // Leaves the index just built as the sole one, so it controls the seeks by code.
    cards->clear_indexes();
    cards->add_indexes({index_path});
    return refresh_register(reg, *cards, ctx);
}

}  // namespace

// Walks the register to its end and leaves it there; the caller has to restore the position. The
// total comes from the record count and not from the walk, so the two marks can add up to less
// than it.
RefreshCounts count_marks(xbase::WorkArea& reg) {
    RefreshCounts c;
    c.svega_regk = reg.reccount();
    for (reg.go_top(); !reg.eof(); reg.skip(1)) {
        // FLAG_ $ "f": the blank-trimmed mark contained in "f" (an empty mark is not "f").
        if (reg.str("FLAG_") == "f")
            ++c.svega_regk_f_rmfk;
        else
            ++c.svega_regk_t_rmfk;
    }
    return c;
}

std::string refresh_question(const std::string& list_name) {
    return joined({"Spisak artikala objekta: " + list_name,
                   "Ažuriraće se podacima o cenama i zalihama iz Računa RMFK",
                   "(Robno Materijalno Finansijske Kartice artikala) odnosno",
                   "iz robnog knjigovodstva iz svih ulaza-izlaza za artikal.",
                   " ",
                   "Pri tome se tačno izračuna Prosečna Nabavna Cena zaliha,",
                   "za potrebe rada sa trenutnom prosečnom nabavnom cenom, i",
                   "upiše se uz svaki artikal u ovom spisku.",
                   " "});
}

std::string refresh_report(const std::string& object_code, const RefreshCounts& c) {
    return joined({"Cene i zalihe prenete su iz robnog knjigovodstva objekta " + object_code,
                   "iz Robno Materijalno Finansijskih Kartica artikala (RMFK)",
                   "u spisak artikala u Registar Kartice artikala (REGK)",
                   std::string(60, '_'),
                   "Ukupno u spisku-šifarniku artikala ima    REGKartica = " + std::to_string(c.svega_regk),
                   "Ukupno REGKartica ima svoju odgovarajuću  RMFKarticu = " + std::to_string(c.svega_regk_t_rmfk),
                   "Ukupno REGKartica nema svoju odgovarajuću RMFKarticu = " + std::to_string(c.svega_regk_f_rmfk),
                   ""});
}

ops::Outcome refresh_register(xbase::WorkArea& reg, xbase::WorkArea& cards, const session::CodeListContext& ctx) {
    const std::uint32_t remembered = reg.recno();
    const bool was_eof = reg.eof();
    reg.go_top();
    ops::UndoList undo;
    try {
        // Started inside the try, so on an error the bar is already closed when the rows are put
        // back.
        tolmirx::XGLISTA_START(int(reg.reccount()));
        // The progress bar closes on every way out.
        struct Progress {
            ~Progress() { tolmirx::XGLISTA_END(); }
        } progress;
        for (; !reg.eof(); reg.skip(1)) {
            // Must come before the row is refreshed, as the undo needs the values from before the
            // change.
            undo.replacing(reg, reg.recno());
            // The last value keeps ZALI_ as it is in rows whose article has no cards.
            refresh_register_row(reg, cards, {ctx.objekat_tip, reg.str("ROBS_"), false});
            tolmirx::XGLISTA_COUNT();
        }
        // Kept inside the try, so a failure while the changes are written out also restores the
        // rows.
        reg.commit();
    } catch (const xbase::Error& e) {
        // Every row as it was before the refresh.
        undo.undo();
        go_back(reg, remembered, was_eof);
        return ops::Outcome::failed(dialogs::failure_text(e), kTitle);
    }
    // From here on the refresh stands and can no longer be undone.
    undo.commit();
    go_back(reg, remembered, was_eof);
    const RefreshCounts c = count_marks(reg);
    // Needed a second time because counting has moved the register to its end.
    go_back(reg, remembered, was_eof);
    return ops::Outcome::done(refresh_report(ctx.objekat_sifra, c), "Uređeno", "VB");
}

void UREDI_RACUNE(bool, const std::string& list_name) {
    const session::CodeListContext& ctx = session::session().code_list;
    // The selection is remembered because opening the cards works with other areas; it is put back
    // before the outcome is shown, whatever that outcome is.
    const int reg_number = xbase::selected();
    xbase::WorkArea& reg = xbase::current();
    if (!tolmir::C__NEDA(refresh_question(list_name), kTitle, 0, "V")) return;
    const ops::Outcome done = refresh_of(reg, ctx);
    xbase::select(reg_number);
    if (ops::show(done)) dialogs::ui().drop_typeahead();
}

}  // namespace docs
