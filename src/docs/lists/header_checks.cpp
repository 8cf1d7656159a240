/*
 * Checks and completes the header fields of the current document record. The record routines at
 * the top work under a lock and report by return value; the form routines below them find oSPISAK,
 * call them and then show messages or redraw the window. That split keeps message boxes out of the
 * locked stretch, so other stations do not wait for a user to answer.
 */
#include "docs/lists/header_checks.h"

#include "docs/base/list_ops_common.h"
#include "docs/base/record_lock.h"
#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"

namespace docs {
namespace {

constexpr const char* kList = "oSPISAK";

bool empty(const xbase::WorkArea& a, const char* field) { return text::is_blank(a.str(field)); }
bool no_date(const xbase::WorkArea& a, const char* field) { return !a.date(field).ok(); }

}  // namespace

HeaderCheck check_header(xbase::WorkArea& list) {
    RecordLock lock(list);
    if (!lock.held()) return HeaderCheck::Busy;
    // Filled before the date test, so the number stays written even when the check then stops with
    // NoDate.
    if (empty(list, "BRJ0_")) list.put("BRJ0_", "PONISTENO");
    if (no_date(list, "DAT0_")) {
        lock.release();
        return HeaderCheck::NoDate;
    }
    if (empty(list, "BRJ1_")) list.put("BRJ1_", "*");
    if (no_date(list, "DAT1_")) list.put("DAT1_", list.date("DAT0_"));
    // The start date follows the document date here, while fill_header_dates takes it from the
    // link date. With DAT0_ 5 March, DAT1_ 1 March and VAL1_ empty, this gives 5 March and the
    // other gives 1 March.
    if (no_date(list, "VAL1_")) list.put("VAL1_", list.date("DAT0_"));
    if (empty(list, "DOBS_")) list.put("DOBS_", "0000");
    if (empty(list, "MAGS_")) list.put("MAGS_", "00");
    lock.release();
    return HeaderCheck::Passed;
}

bool fill_header_dates(xbase::WorkArea& list, const xbase::Date& today) {
    RecordLock lock(list);
    if (!lock.held()) return false;
    if (no_date(list, "DAT0_")) list.put("DAT0_", today);
    // Each step reads what the one before it may have just written, so with all three dates empty,
    // today passes down to VAL1_.
    if (no_date(list, "DAT1_")) list.put("DAT1_", list.date("DAT0_"));
    if (no_date(list, "VAL1_")) list.put("VAL1_", list.date("DAT1_"));
    lock.release();
    return true;
}

bool write_today(xbase::WorkArea& list, const xbase::Date& today, int godina_rada) {
    // The result tells only whether the year fits: true comes back even when the lock is refused
    // and the date stays as it was.
    if (int(today.year()) != godina_rada) return false;
    RecordLock lock(list);
    if (lock.held()) list.put("DAT0_", today);
    lock.release();
    return true;
}

bool UKLJUCEN_NASLOV(int mode, DocumentHeader& header) {
    if (mode == 0) {
        header.Ukljucen_Naslov = false;
        xbase::WorkArea* list = xbase::area(kList);
        // An oSPISAK that is not open counts as Busy, so the header stays open with the network
        // message.
        const HeaderCheck c = list ? check_header(*list) : HeaderCheck::Busy;
        // The boxes come after the record's lock is gone.
        if (c == HeaderCheck::NoDate) tolmir::C_GRESKA("Datum dokumenta", "STOP");
        if (c == HeaderCheck::Busy) tolmir::S_NET("Spisak dokumenata");
        if (c != HeaderCheck::Passed) header.Ukljucen_Naslov = true;
    } else {
        header.Ukljucen_Naslov = true;
    }
    dialogs::ui().drop_typeahead();
    return header.Ukljucen_Naslov;
}

bool PROVERI_NASLOV() {
    xbase::WorkArea* list = xbase::area(kList);
    const HeaderCheck c = list ? check_header(*list) : HeaderCheck::Busy;
    // An empty document date fails the check without a message here, unlike in UKLJUCEN_NASLOV.
    if (c == HeaderCheck::Busy) tolmir::S_NET("Spisak dokumenata");
    dialogs::ui().drop_typeahead();
    return c == HeaderCheck::Passed;
}

void KONTROLA_DAT1(dialogs::Window* GetList) {
    if (xbase::WorkArea* list = xbase::area(kList)) fill_header_dates(*list, today_date());
    if (GetList) GetList->refresh();
    dialogs::ui().drop_typeahead();
}

void AUTOUPIS_DAT0_(dialogs::Window* GetList, const DocumentHeader& header) {
    const xbase::Date today = today_date();
    xbase::WorkArea* list = xbase::area(kList);
    // The message appears only for a wrong year, such as a today in 2025 with godina_rada 2024; an
    // unopened list passes silently.
    if (list && !write_today(*list, today, header.godina_rada))
        tolmir::C_GRESKA("Kao datum dokumenta ne može se upisati " + dmy(today) + "\r" +
                             "Dozvoljen je samo datum iz fiksirane " +
                             text::pad_left(std::to_string(header.godina_rada), 10) + " Godine rada",
                         "STOP");
    if (GetList) {
        GetList->refresh();
        // oPrvi is empty until the date field has been built, and there is then nothing to focus.
        if (!header.oPrvi.empty()) GetList->focus(header.oPrvi);
    }
    dialogs::ui().drop_typeahead();
}

std::array<int, 2> ABOJA(const DocumentHeader& header) {
    if (!header.Ukljucen_Naslov) return {1, 0};
    return {15, -2};
}

}  // namespace docs
