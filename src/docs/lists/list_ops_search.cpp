#include "docs/lists/list_ops_search.h"

#include <cmath>

#include "docs/base/key_tones.h"
#include "docs/base/list_ops_common.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/ui.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {
namespace {

// The tone of a document found.
constexpr int kFoundTone = 50;

void tell_found(const SearchVariant& v) {
    if (v.tone_on_find) dialogs::ui().beep(kFoundTone, tones::kLength);
}

void tell_missing(const SearchVariant& v, const std::string& text) {
    if (v.box_with_lines)
        tolmir::C__GRESKA(text);
    else
        tolmir::C_GRESKA(text);
}

// The searches' edge: runs the seek on the selected list (oSPISAK selected
// first when the variant says so); the seek takes the list. The keyboard
// buffer is emptied last.
template <typename Seek>
void search(const SearchVariant& v, int order, Seek&& seek_key) {
    xbase::SelectionGuard keep;
    if (v.select_list && !xbase::select("oSPISAK")) {
        tolmir::S_NET("Spisak dokumenata");
        return;
    }
    seek_key(xbase::current(), order);
    // Keys typed while the prompt or the box was up are not for the list.
    dialogs::ui().drop_typeahead();
}

}  // namespace

void find_by_number(const SearchVariant& v) {
    search(v, 1, [&](xbase::WorkArea& list, int order) {
        const std::uint32_t was = list.recno();
        const double n = tolmirx::EUPIS(0.0, 4, "TRAŽI", "Broj dokumenta");
        list.set_order(order);
        if (n == 0 && v.empty_moves_to_top) {
            list.go_top();
            return;
        }
        const std::string number = document_number(int(std::lround(n)));
        list.go_top();
        if (!list.seek(xbase::Value(number), false)) {
            list.go_to(was);
            tell_missing(v, "Ne postoji dokument broj " + number);
        } else {
            tell_found(v);
        }
    });
}

void find_by_date(const SearchVariant& v) {
    search(v, 2, [&](xbase::WorkArea& list, int order) {
        const std::uint32_t was = list.recno();
        session::session().date_format = "dd.mm.yyyy";
        session::session().century = true;
        // A date that does not exist is refused by the entry itself.
        const xbase::Date d = tolmirx::EUPIS(list.date("DAT0_"), 10, "TRAŽI", "Datum dokumenta");
        list.set_order(order);
        if (!d.ok() && v.empty_moves_to_top) {
            list.go_top();
            return;
        }
        list.go_top();
        if (!list.seek(xbase::Value(d), false)) {
            list.go_to(was);
            tell_missing(v, "Ne postoji dokument sa datumom " + dmy(d));
        } else {
            tell_found(v);
        }
    });
}

void SPISAK_BROJ_TRAZI() { find_by_number(SearchVariant{}); }
void SPISAK_DATUM_TRAZI() { find_by_date(SearchVariant{}); }

}  // namespace docs
