/*
 * Handles the actions on a row of the document list: opening the document in a form, marking the
 * row, showing the linked document and checking that items exist. Opening goes in steps: the
 * cancellation check, the record lock, then a lookup in a map of form routines that calling
 * programs must have filled through register_form_routine. The upper-case routines mostly take the
 * selected area and the session and hand them to functions that get the list as an argument. Those
 * functions report by their result, and the upper-case ones turn it into boxes.
 */
#include "docs/lists/list_row_ops.h"

#include "docs/base/key_tones.h"
#include "docs/base/list_ops_common.h"
#include "docs/base/record_lock.h"
#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"
#include "session/session.h"

namespace docs {
namespace {

constexpr const char* kItems = "oRACUNI";

// A function-local static is built on the first call, so a program can register its routine even
// from a static initialiser.
std::map<std::string, FormRoutine>& form_routines() {
    static std::map<std::string, FormRoutine> routines;
    return routines;
}

}  // namespace

// Registering a name again replaces the earlier routine. open_in_form calls the routine in place
// from the map, so a form must not register or remove its own name while it runs.
void register_form_routine(const std::string& name, FormRoutine routine) {
    if (routine)
        form_routines()[name] = std::move(routine);
    else
        form_routines().erase(name);
}

std::string form_routine_name(const std::string& kind) {
    if (kind == "PROIZVODNI NALOG") return "OBRAZAC_PN";
    if (kind == "PROIZVODNO TREBOVANJE") return "OBRAZAC_PT";
    if (kind == "PROIZVODNA RECEPTURA") return "OBRAZAC_PR";
    return {};
}

// Past the last record there is no STAT_ to judge, so the answer is false; open_in_form then goes
// on with an empty number.
bool is_cancelled(const xbase::WorkArea& list) { return !list.eof() && list.str("STAT_") == kCancelledStatus; }

namespace {

// The refusal of a cancelled document: the tone and the box; false for one.
bool usable(const xbase::WorkArea& list) {
    const bool cancelled = is_cancelled(list);
    if (cancelled) {
        dialogs::ui().beep(tones::kCancelledDocument, tones::kLength);
        tolmir::C_GRESKA(std::string("PONIŠTENI DOKUMENT SE NE MOŽE KORISTITI") + "\r" +
                             "Obrišite ga iz spiska operacijom programa:" + "\r" +
                             "[ Održavanje ] i [ Rekonstrukcija podataka ]",
                         "DOKUMENT JE PONIŠTEN");
    }
    // Runs for both outcomes, after the box when there is one.
    dialogs::ui().drop_typeahead();
    return !cancelled;
}

}  // namespace

bool _STAT_() { return usable(xbase::current()); }

FormOutcome open_in_form(xbase::WorkArea& list, const std::string& kind) {
    const std::string sifra = list.eof() ? std::string() : list.str("BRJ0_");
    if (!usable(list)) return FormOutcome::Cancelled;
    // Locked before the routine is looked up, so a record held elsewhere gives Busy even for a
    // kind without a form.
    if (!list.rlock()) return FormOutcome::Busy;
    const auto it = form_routines().find(form_routine_name(kind));
    if (it == form_routines().end()) {
        list.unlock();
        return FormOutcome::NoForm;
    }
    // Takes over the lock that rlock has already got, so that it is let go even when the form
    // throws.
    RecordLock lock(list, RecordLock::Taken{});
    it->second(sifra);
    // What the form left in the record is written now: a failed write is the form's error.
    lock.release();
    return FormOutcome::Ran;
}

void SPISAK_OBRADI(const std::function<void()>& refresh_browse, int /*unused*/) {
    switch (open_in_form(xbase::current(), session::session().REFERAT)) {
        case FormOutcome::Busy: tolmir::C_GRESKA("Spisak dokumenata", "Mreža"); break;
        case FormOutcome::NoForm: tolmir::C_GRESKA("Programer", "SPISAK_OBRADI"); break;
        case FormOutcome::Ran:
        case FormOutcome::Cancelled: break;
    }
    if (refresh_browse) refresh_browse();
    dialogs::ui().drop_typeahead();
}

bool toggle_mark(xbase::WorkArea& list) {
    // Anything but blanks counts as marked: "R0" turns into two blanks, and the next call writes
    // "+ ".
    const bool marked = !text::is_blank(list.str("OPST_"));
    RecordLock lock(list);
    if (!lock.held()) return false;
    list.put("OPST_", marked ? "  " : "+ ");
    lock.release();
    return true;
}

void SPISAK_OZNAKA() {
    dialogs::ui().beep(tones::kRowMark, tones::kLength);
    toggle_mark(xbase::current());
}

std::vector<std::string> link_lines(const xbase::WorkArea& list) {
    return {
        "Sifra          : " + list.str("DOBS_"),
        "Naziv          : " + list.str("DOBN_"),
        "Broj dokumenta : " + list.str("BRJ1_") + " od " + dmy(list.date("DAT1_")),
        "Rok placanja   : " + dmy(list.date("VAL1_")),
        " ",
    };
}

void SPISAK_VIDI_VEZU() {
    std::string text;
    for (const std::string& line : link_lines(xbase::current())) text += line + ";";
    // Drops the last separator; link_lines gives a fixed set of lines, so the text is not empty
    // here.
    text.pop_back();
    tolmir::ALERTBOX(text, {"  OK  "}, "Veza sa dokumentom");
    dialogs::ui().drop_typeahead();
}

bool IMA_STA_(const std::string& number) {
    bool found = false;
    {
        // The block ends the guard before the box below, so the caller's area is selected again by
        // then. A table that is not open leaves found false and gives the same box as a number
        // without items.
        xbase::SelectionGuard keep;
        if (xbase::select(kItems)) found = xbase::current().seek(xbase::Value(number), false);
    }
    if (!found) tolmir::C_GRESKA("Dokument nema podataka", "STOP");
    dialogs::ui().drop_typeahead();
    return found;
}

const std::vector<std::pair<int, int>>& browse_presentation() {
    static const std::vector<std::pair<int, int>> pairs = {
        {117, 0}, {118, 8}, {111, 8}, {112, 8}, {101, 1}, {102, 0}, {107, 16},
        {122, 10}, {6, 1}, {8, 7}, {124, 0}, {125, 8}, {129, 10},
    };
    return pairs;
}

void PODESI_BROWSER(int mode) {
    session::Session& s = session::session();
    if (mode == 0) {
        s.aBrowPres.reset();
        return;
    }
    // The codes are another dialog pack's presentation parameters with no
    // known counterpart here: the list is kept in aBrowPres for the caller.
    s.aBrowPres = browse_presentation();
}

}  // namespace docs
