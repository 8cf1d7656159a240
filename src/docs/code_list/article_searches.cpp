#include "docs/code_list/article_searches.h"

#include <cstdio>

#include "docs/code_list/article_selection.h"
#include "maker/dral.h"
#include "maker/tolmir.h"
#include "maker/ventorixa.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {
namespace {

constexpr int kTick = 55;  // one clock tick, 1/18.2 s, in ms

// The one-line entry of the searches (private to them): the text entered,
// nothing on cancel.
std::optional<std::string> ENTER_KEY(const std::string& prompt, const std::string& second,
                                     const std::string& initial) {
    return dral::UPIS2017(initial, prompt, second, 2);
}

// The body of NADJI_BARCOD and NADJI_KATALOG, part of their edge: the
// register is the selected area; the walk itself is walk_to_prefix.
void walk_search(const char* field, const char* prompt, int width, const char* title) {
    xbase::WorkArea& reg = xbase::current();
    const std::optional<std::string> typed = ENTER_KEY(prompt, "", std::string(std::size_t(width), ' '));
    if (!typed) return;
    const std::string sought = text::trim(*typed);
    if (walk_to_prefix(reg, field, sought)) {
        dialogs::ui().beep(300, kTick);
    } else {
        dialogs::ui().beep(700, kTick);
        tolmir::C_GRESKA("Nije nadjen " + sought, title);
    }
    dialogs::ui().drop_typeahead();
}

void list_search(const std::string& sought, const char* mode) {
    xbase::SelectionGuard keep;
    const std::string& object = session::session().code_list.objekat_sifra;
    SELEKCIJA_SPISAK(sought, mode, "OS_" + object + ".DBF", object);
}

}  // namespace

std::string search_code(const std::string& entry) {
    // The number the text starts with, as xBase's VAL reads it.
    const std::string t = text::trim(entry);
    long n = 0;
    std::size_t i = 0;
    const bool negative = i < t.size() && t[i] == '-';
    if (negative || (i < t.size() && t[i] == '+')) ++i;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9' && n < 100000; ++i) n = n * 10 + (t[i] - '0');
    if (negative) n = -n;
    char buf[16];
    if (n < 0 || n > 99999) {
        // A number that does not fit five digits is shown as xBase's STRZERO does: asterisks.
        return "*****";
    }
    std::snprintf(buf, sizeof buf, "%05ld", n);
    return buf;
}

void seek_in_order(xbase::WorkArea& reg, int order, const std::string& key) {
    reg.set_order(order);
    xbase::set_softseek(true);
    reg.seek(xbase::Value(key), true);
}

bool walk_to_prefix(xbase::WorkArea& reg, const char* field, const std::string& prefix) {
    const std::uint32_t before = reg.recno();
    const bool was_eof = reg.eof();
    reg.set_order(1);
    const std::size_t n = text::length(prefix);
    reg.go_top();
    if (reg.locate([&](xbase::WorkArea& a) { return text::left(a.str(field), n) == prefix; }, xbase::Scope::rest()))
        return true;
    if (was_eof) {
        reg.go_bottom();
        reg.skip(1);
    } else {
        reg.go_to(before);
    }
    return false;
}

void NADJI_NAZIV() {
    xbase::WorkArea& reg = xbase::current();
    const std::optional<std::string> typed = ENTER_KEY("Traži po nazivu", "", std::string(25, ' '));
    if (!typed) return;
    seek_in_order(reg, 1, *typed);
    dialogs::ui().drop_typeahead();
}

void NADJI_SIFRU() {
    xbase::WorkArea& reg = xbase::current();
    const std::optional<std::string> typed = ENTER_KEY("Šifra", "", std::string(5, ' '));
    if (!typed) return;
    seek_in_order(reg, 2, search_code(*typed));
    dialogs::ui().drop_typeahead();
}

void NADJI_BARCOD() { walk_search("ROBK_", "Traži po BarCodu", 13, "BarCod"); }
void NADJI_KATALOG() { walk_search("DOBK_", "Traži po Katalogu", 25, "Kataloški broj"); }

void NADJI_REC() {
    const std::optional<std::string> typed = ENTER_KEY("Deo naziva", "", std::string(20, ' '));
    if (!typed) return;
    list_search(text::trim(*typed), kSelectByName);
}

void NADJI_DOBAVLJACA() { list_search(text::trim(xbase::current().str("DOBS_")), kSelectBySupplier); }
void NADJI_VEZE() { list_search(text::trim(xbase::current().str("VEZA_")), kSelectByLink); }

void STANJE_ZALIHA_() {
    xbase::SelectionGuard keep;
    ventorixa::STANJE_ZALIHA();
}

}  // namespace docs
