/*
 * Connects the shared article panels with callables that the running program supplies, and edits
 * an article's general description when no editor was supplied. The hooks and the current element
 * list are single process-wide objects handed out by reference, so an assignment by one caller is
 * seen by the next.
 */
#include "docs/articles/production_order_hooks.h"

#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"
#include "platform/os/files.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "tables/data_files.h"

namespace docs {

ArticleHooks& article_hooks() {
    static ArticleHooks hooks;
    return hooks;
}

// The reference is to the pointer itself, so callers assign through it. Nothing here owns or
// deletes the dialog.
dialogs::Dialog*& GetLista() {
    static dialogs::Dialog* list = nullptr;
    return list;
}

void edit_general_description(const std::string& code) {
    xbase::SelectionGuard keep;
    if (text::is_blank(code)) return;
    if (!tables::data_file_exists("SP_ROBE_O.DBF")) {
        tolmir::S_NET("SP_ROBE_O.DBF");
        return;
    }
    xbase::UseResult r;
    try {
        r = xbase::use(tables::data_path("SP_ROBE_O.DBF"), "SP_ROBE_O", {});
    } catch (const xbase::Error& e) {
        tolmir::C__GRESKA(dialogs::failure_text(e), "STOP");
        return;
    }
    if (!r) {
        tolmir::S_NET("SP_ROBE_O.DBF");
        return;
    }
    xbase::WorkArea& a = *r.area;
    const bool found = a.locate([&](xbase::WorkArea& w) { return w.str("ROBS_") == code; });
    // An existing record must be locked and a missing one appended; if either fails, the register
    // is closed before the message appears.
    if (found ? !a.rlock() : !a.append_blank()) {
        r.area.reset();
        tolmir::S_NET("SP_ROBE_O.DBF");
        return;
    }
    // The code is stored before the window opens, so a new record remains even after "Odustani";
    // only the description waits for "U redu".
    if (!found) a.put("ROBS_", code);
    std::string description = a.str("OPIS_");
    bool save = false;
    dialogs::Dialog d;
    d.title = "OPIS ARTIKLA " + code;
    d.add(dialogs::memo(dialogs::grid(0, 0, 70, 12), description)).with_id("OPIS_");
    d.add(dialogs::push_button(dialogs::grid(12.5, 0, 12, 1.2), "U redu", [&save](dialogs::Window& w) {
              save = true;
              w.close();
          }))
        .with_id("ok");
    d.add(dialogs::push_button(dialogs::grid(12.5, 13, 12, 1.2), "Odustani", [](dialogs::Window& w) { w.close(); }))
        .with_id("cancel");
    dialogs::read(d);
    if (save) a.put("OPIS_", description);
    a.unlock();
}

void OPIS_ARTIKLA() {
    if (article_hooks().OPIS_ARTIKLA) {
        article_hooks().OPIS_ARTIKLA();
        return;
    }
    const xbase::WorkArea* radna = xbase::area("oRADNA");
    if (radna && !radna->eof()) edit_general_description(radna->str("ROBS_"));
}

}  // namespace docs
