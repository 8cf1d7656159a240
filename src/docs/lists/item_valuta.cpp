/*
 * Turns a typed number of days into an item line's due date. VALUTA_DANI picks the base date from
 * the session's document kind, has days_of_answer parse the entry, and writes through the work
 * areas oRADNA and oSPISAK. The window is touched only at the end, to place the focus.
 */
#include "docs/lists/item_valuta.h"

#include <cctype>
#include <chrono>

#include "maker/tolmirx.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {
namespace {

// A date that is not ok counts as empty too, since converting it to a day count would give no
// meaningful day.
bool is_empty(xbase::Date d) { return d == xbase::empty_date() || !d.ok(); }

xbase::Date plus_days(xbase::Date start, int days) {
    if (is_empty(start)) return xbase::empty_date();
    return xbase::Date{std::chrono::sys_days{start} + std::chrono::days{days}};
}

}  // namespace

int days_of_answer(const std::string& answer) {
    const std::string t = text::trim(answer);
    std::size_t i = 0;
    bool negative = false;
    // The sign is consumed here, so "-3" gives -3, while "1.5" stops at the point and gives 1.
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    long days = 0;
    // The entry holds three characters; the cap only keeps a longer text from
    // overflowing.
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) && days < 100000; ++i)
        days = days * 10 + (t[i] - '0');
    return static_cast<int>(negative ? -days : days);
}

void VALUTA_DANI(dialogs::Window& window, const std::string& focus_id, const std::function<void()>& tone) {
    if (tone) tone();
    const std::string& kind = session::session().REFERAT;
    const bool from_first = kind == "FAKTURA" || kind == "FAKTURA USLUGA" || kind == "PROIZVODNI NALOG";
    const bool from_second = kind == "KALKULACIJA";
    if (from_first || from_second) {
        const std::string answer = tolmirx::EUPIS0("   ", "Dani");
        if (text::is_blank(answer)) {
            dialogs::ui().drop_typeahead();
            return;
        }
        const int days = days_of_answer(answer);
        xbase::WorkArea* line = xbase::area("oRADNA");
        const xbase::WorkArea* document = xbase::area("oSPISAK");
        if (line && document && !line->eof() && !document->eof()) {
            // The document's dates must go into the line first, because the due date below is
            // counted from the line's own fields. With DAT0_ 20 January and an answer of "15",
            // VAL1_ becomes 4 February.
            line->put("DAT0_", document->date("DAT0_"));
            line->put("DAT1_", document->date("DAT1_"));
            line->put("VAL1_", plus_days(line->date(from_first ? "DAT0_" : "DAT1_"), days));
        }
    }
    dialogs::ui().drop_typeahead();
    window.focus(focus_id);
}

}  // namespace docs
