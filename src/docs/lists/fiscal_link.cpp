/*
 * Lets the user type a receipt's number and date straight into the locked list record. The
 * window's fields read and write through closures on the work area, so there is no copy to save or
 * discard: closing the window keeps what was entered, and the commit after it writes the record
 * out.
 */
#include "docs/lists/fiscal_link.h"

#include <string>

#include "maker/tolmir.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/keys.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {
namespace {

// The session's date display while the window is open, its own again after.
class FourDigitYears {
public:
    // The old settings are saved in the initializer list, before the body overwrites them.
    FourDigitYears() : format_(session::session().date_format), century_(session::session().century) {
        session::session().date_format = "dd.mm.yyyy";
        session::session().century = true;
    }
    ~FourDigitYears() {
        session::session().date_format = format_;
        session::session().century = century_;
    }
    // A copy would restore the session's settings a second time, possibly over later changes.
    FourDigitYears(const FourDigitYears&) = delete;
    FourDigitYears& operator=(const FourDigitYears&) = delete;

private:
    std::string format_;  // the session's format before
    bool century_;        // and its century setting
};

}  // namespace

bool fiscal_link_window(xbase::WorkArea& list) {
    if (!list.rlock()) return false;
    const FourDigitYears dates;
    // Taken from the table's own structure, so the entry follows the field if its length changes.
    const int width = list.structure()[std::size_t(list.field_index("BRJ1_"))].length;
    dialogs::Dialog d;
    d.title = kFiscalLinkTitle;
    d.font = dialogs::font("14.Courier Bold");
    // Rows and columns are cells of that font.
    d.grid = dialogs::GridMetrics{12, 28};
    d.add(dialogs::text(dialogs::grid(0, 1, 34, 1), "DODATNA SPECIFIKACIJA UZ RAČUN JE:"));
    d.add(dialogs::text(dialogs::grid(1, 1, 23, 1), "Fiskalni isečak broj : "));
    d.add(dialogs::entry(
              dialogs::grid(1, 24, width, 1), [&list] { return list.str("BRJ1_"); },
              [&list](const std::string& v) { list.put("BRJ1_", v); }))
        .with_id("BRJ1_")
        .with_width(width);
    d.add(dialogs::text(dialogs::grid(2, 1, 23, 1), "Izdat na datum       : "));
    // Only needed to build the element; both accessors are replaced below, so the date goes to and
    // from the record.
    dialogs::Date unused;
    dialogs::Element date = dialogs::date_field(dialogs::grid(2, 24, 10, 1), unused);
    date.get_date = [&list] { return list.date("DAT1_"); };
    date.set_date = [&list](dialogs::Date v) { list.put("DAT1_", v); };
    d.add(std::move(date)).with_id("DAT1_");
    // The window's only way out: an invisible button on Esc.
    d.add(dialogs::hot_key(dialogs::kEsc, [](dialogs::Window& w) { w.close(); }));
    d.initial_focus = "BRJ1_";
    dialogs::read(d);
    // Writes the changes but does not release the lock taken at the top.
    list.commit();
    return true;
}

void DOPUNARACUNA() {
    if (!fiscal_link_window(xbase::current())) tolmir::S_NET("");
}

}  // namespace docs
