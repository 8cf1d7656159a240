/*
 * Walks the objects register once to decide whether a code names a live object whose type starts
 * with "M", keeping the first match and the names of the candidates for the refusal box. The scan
 * takes a register that is already open; the entry beneath opens it shared, shows the outcome and
 * returns four strings, or none.
 */
#include "docs/requisitions/material_warehouse_check.h"

#include "docs/requisitions/requisition_common.h"
#include "platform/dialogs/guard.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"

namespace docs {

ops::Outcome check_material_warehouse(xbase::WorkArea& r, const std::string& code,
                                      std::optional<MaterialWarehouse>& found) {
    found.reset();
    std::string list;
    for (r.go_top(); !r.eof(); r.skip()) {
        if (r.deleted() || !r.str("OZNAK_").starts_with('M')) continue;
        const MaterialWarehouse w{r.str("SIFRA_"), r.str("NAZIV1_"), r.str("OZNAK_"), r.str("PRG_CEN_")};
        // Gathered before the match is known, so the loop goes on to the end even after a hit; ";"
        // separates the box's lines.
        list += w.SIFRA_ + " " + text::trim(w.NAZIV1_) + ";";
        if (!found && w.SIFRA_ == code) found = w;
    }
    if (found) return ops::Outcome::done();
    return ops::Outcome::refused("Ne postoji magacin materijala:  " + code + "; ;Postoje sledeći magacini materijala:;" + list,
                                 "POGREŠNA ŠIFRA MAGACINA MATERIJALA", "V");
}

std::vector<std::string> PROVERI_OBJEKAT_MAGACINA_MATERIJALA(const std::string& MMAT) {
    std::optional<MaterialWarehouse> found;
    ops::Outcome out = ops::Outcome::failed({});
    try {
        xbase::SetResult r =
            xbase::open_set({data_table("SP_OB.DBF", "OB", xbase::OpenMode::Shared, {}, "REGISTAR OBJEKATA")});
        // A failed open leaves `found` empty, so the caller gets the same empty list as for a
        // wrong code.
        out = r ? check_material_warehouse(r.set[0], MMAT, found) : ops::Outcome::of(r);
    } catch (const xbase::Error& e) {
        out = ops::Outcome::failed(std::string("REGISTAR OBJEKATA;") + dialogs::failure_text(e));
    }
    ops::show(out);
    if (!found) return {};
    return {found->SIFRA_, found->NAZIV1_, found->OZNAK_, found->PRG_CEN_};
}

}  // namespace docs
