#include "orders/numbering.h"

#include <cmath>

#include "docs/lists/document_numbering.h"
#include "docs/base/list_ops_common.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "orders/list_operations.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"

namespace orders {
namespace {

constexpr const char* kList = "oSPISAK";
constexpr int kLastSequence = 9999;

}  // namespace

std::string document_number(int n) { return docs::document_number(n); }

int NOVI_BROJ() {
    xbase::WorkArea& list = xbase::current();
    list.set_order(1);
    return docs::propose_number(list, docs::NumberingState::from_session());
}

bool append_new_order(xbase::WorkArea& list, const std::string& number, const std::string& uuid,
                      const session::Session& s) {
    xbase::SelectionGuard keep;
    if (!list.append_blank()) return false;
    list.put("BRJ0_", number);
    list.put("DAT0_", docs::today_date());
    list.put("ZNAK_", " ");
    list.put("MAGS_", s.object.MAG);
    list.put("MAGN_", s.object.MAG_NAZ);
    list.put("OPST_", "  ");
    list.put("UUID_", uuid);
    // Written out before the numbering lock goes, so the next taker sees it.
    list.unlock();

    // The special data; the special-data window makes the record later when the
    // table cannot be opened now.
    try {
        if (const xbase::UseResult u = docs::open_document_table(s.docs.Spi_dod, "spi_dod", xbase::OpenMode::Shared,
                                                                 {s.docs.Spi_dodU})) {
            if (u.area->append_blank()) {
                u.area->put("BRJ0_", number);
                u.area->put("UUID_", uuid);
            }
            xbase::close_area(*u.area);
        }
    } catch (const xbase::Error&) {
        xbase::close_area("spi_dod");
    }
    return true;
}

bool SPISAK_DODAJ_DOKUMENT_(const std::string& number, const std::string& uuid) {
    xbase::SelectionGuard keep;
    xbase::select(kList);
    if (!append_new_order(xbase::current(), number, uuid, session::session())) {
        tolmir::S_NET();
        return false;
    }
    tolmir::C_PORUKA("Novi dokument " + number, "OTVOREN");
    return true;
}

AddOutcome add_order(xbase::WorkArea& list, const std::string& number, const std::string& uuid,
                     const session::Session& s) {
    list.set_order(1);
    const std::uint32_t was = list.recno();
    // The lock covers the check and the append only: every box is shown after
    // it is gone, so no other workstation waits for this user's answer.
    AddOutcome outcome = AddOutcome::Busy;
    {
        NumberingLock lock(list);
        if (lock.held()) {
            if (!docs::claim_number(list, number))
                outcome = AddOutcome::Taken;
            else
                outcome = append_new_order(list, number, uuid, s) ? AddOutcome::Added : AddOutcome::NotAppended;
        }
    }
    if (outcome == AddOutcome::NotAppended) list.go_to(was);
    return outcome;
}

bool SPISAK_DODAJ_DOKUMENT() {
    xbase::SelectionGuard keep;
    const int proposal = NOVI_BROJ();
    const double typed = tolmirx::EUPIS(double(proposal), 4, "Broj dokumenta",
                                        "Upisati novi Broj dokumenta za novi dokument");
    const long n = std::lround(typed);
    if (n <= 0 || n > kLastSequence) return false;
    const std::string number = text::trim_right(document_number(int(n)));
    const std::string uuid = os::new_uuid();

    xbase::select(kList);
    switch (add_order(xbase::current(), number, uuid, session::session())) {
        case AddOutcome::Busy: tolmir::S_NET("Spisak dokumenata"); break;
        case AddOutcome::Taken: tolmir::C_GRESKA("Postoji dokument " + number, "STOP"); break;
        case AddOutcome::NotAppended: tolmir::S_NET(); break;
        case AddOutcome::Added: tolmir::C_PORUKA("Novi dokument " + number, "OTVOREN"); break;
    }
    return true;
}

}  // namespace orders
