/*
 * Forwards article lookup to the docs routines, giving those that work on an item the oRADNA area,
 * looked up afresh each time. The loaders fetch the item's code, empty the xx_ variables, then
 * read.
 */
#include "articles/article_lookup.h"

#include "docs/code_list/article_activation.h"
#include "docs/articles/article_picker.h"
#include "docs/articles/article_record.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace articles {
namespace {

// The routines' edge: the order form's item line.
xbase::WorkArea* work_item() { return xbase::area("oRADNA"); }

// Without an oRADNA area the code is empty, so the loaders still run.
std::string item_code() {
    xbase::WorkArea* radna = work_item();
    return radna ? radna->str("ROBS_") : std::string();
}

}  // namespace

bool ARTIKAL4_PODACI_O_ARTIKLU(const std::string& code, int mode) {
    return docs::read_article(code, mode, docs::ArticleBuild::Program, work_item());
}

void ARTIKAL1_UCITAVANJE_ZALIHA_ARTIKLA() {
    auto& s = session::session();
    s.IoB = s.object.MAG;
    const std::string code = item_code();
    // Mode 1 must come first: a failed read leaves the variables untouched, so the previous
    // article's values would otherwise remain.
    ARTIKAL4_PODACI_O_ARTIKLU(code, 1);
    ARTIKAL4_PODACI_O_ARTIKLU(code, 2);
}

void ARTIKAL0_UCITAVANJE_ZALIHA_ARTIKLA_EXTERNO() {
    const std::string code = item_code();
    ARTIKAL4_PODACI_O_ARTIKLU(code, 1);
    ARTIKAL4_PODACI_O_ARTIKLU(code, 2);
}

std::string ARTIKAL7_AKTIVIRAJ_SIFARNIK_ARTIKALA(const std::string& typed) {
    return docs::activate_article(typed, docs::ArticleBuild::Program, work_item());
}

void __SIFARNIK_ARTIKALA() { docs::__SIFARNIK_ARTIKALA(); }

}  // namespace articles
