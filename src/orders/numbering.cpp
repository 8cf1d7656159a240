#include "orders/numbering.h"

#include <cmath>
#include <optional>
#include <vector>

#include "docs/lists/document_numbering.h"
#include "docs/base/list_ops_common.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "ops/journal.h"
#include "ops/undo.h"
#include "orders/list_operations.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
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

std::optional<std::string> append_new_order(xbase::WorkArea& list, const std::string& number, const std::string& uuid,
                                            const session::Session& s) {
    xbase::SelectionGuard keep;
    // The special-data record goes with the list record when its table can be
    // had now; otherwise the special-data window makes it later.
    xbase::UseResult dp;
    try {
        dp = docs::open_document_table(s.docs.Spi_dod, "spi_dod", xbase::OpenMode::Shared, {s.docs.Spi_dodU});
    } catch (const xbase::Error&) {
        xbase::close_area("spi_dod");
        dp = {};
    }
    // The journal names the open indexes too: its repair after a crash of the
    // machine rebuilds them, so their first change needs no flush of its own.
    const auto open_indexes = [](xbase::WorkArea& a) {
        std::vector<xbase::IndexSpec> out;
        for (int n = 1; n <= a.index_count(); ++n) out.push_back({a.index(n).path(), a.index(n).key().text()});
        return out;
    };
    std::vector<xbase::TableSpec> tables = {{list.path(), "_JRNLIST", xbase::OpenMode::Shared, open_indexes(list), {}}};
    if (dp) tables.push_back({dp.area->path(), "_JRNDP", xbase::OpenMode::Shared, open_indexes(*dp.area), {}});
    // Both records or neither, after a crash too: the journal takes back what
    // a stop left of the two appends.
    ops::Journal journal("order-add", "dodavanje porudžbine " + text::trim(number), tables);
    ops::UndoList undo;
    const auto close_dp = [&]() noexcept {
        if (!dp) return;
        try {
            xbase::close_area(*dp.area);
        } catch (const xbase::Error&) {
            // Its record is written already or taken back.
        }
    };
    try {
        journal.appending(0, list.reccount() + 1, "UUID_", uuid);
        if (dp) journal.appending(1, dp.area->reccount() + 1, "UUID_", uuid);
        journal.write();
        undo.appending(list);
        if (!list.append_blank()) throw xbase::LockError(list.path(), "append refused");
        list.put("BRJ0_", number);
        list.put("DAT0_", docs::today_date());
        list.put("ZNAK_", " ");
        list.put("MAGS_", s.object.MAG);
        list.put("MAGN_", s.object.MAG_NAZ);
        list.put("OPST_", "  ");
        list.put("UUID_", uuid);
        // Written out before the numbering lock goes, so the next taker sees it.
        list.unlock();
        list.commit();
        if (dp) {
            undo.appending(*dp.area);
            if (!dp.area->append_blank()) throw xbase::LockError(dp.area->path(), "append refused");
            dp.area->put("BRJ0_", number);
            dp.area->put("UUID_", uuid);
            dp.area->unlock();
            dp.area->commit();
        }
        journal.commit();
        undo.commit();
    } catch (const xbase::Error& e) {
        // Taken back here; a record that cannot be is the next open's.
        if (undo.undo()) journal.close();
        close_dp();
        return dialogs::failure_text(e);
    }
    journal.close();
    close_dp();
    return std::nullopt;
}

AddOutcome add_order(xbase::WorkArea& list, const std::string& number, const std::string& uuid,
                     const session::Session& s, std::string* why) {
    list.set_order(1);
    const std::uint32_t was = list.recno();
    // The lock covers the check and the append only: every box is shown after
    // it is gone, so no other workstation waits for this user's answer.
    AddOutcome outcome = AddOutcome::Busy;
    {
        NumberingLock lock(list);
        if (lock.held()) {
            if (!docs::claim_number(list, number)) {
                outcome = AddOutcome::Taken;
            } else if (const auto failed = append_new_order(list, number, uuid, s)) {
                outcome = AddOutcome::NotAppended;
                if (why) *why = *failed;
            } else {
                outcome = AddOutcome::Added;
            }
        }
    }
    if (outcome == AddOutcome::NotAppended) {
        try {
            list.go_to(was);
        } catch (const xbase::Error&) {
            // An index the failed write left behind its table: the next open rebuilds it.
        }
    }
    return outcome;
}

namespace {

// The add of that number to the list, told the user; true when it was added.
bool add_and_tell(xbase::WorkArea& list, const std::string& number, const std::string& uuid,
                  const session::Session& s) {
    std::string why;
    const AddOutcome o = add_order(list, number, uuid, s, &why);
    switch (o) {
        case AddOutcome::Busy: tolmir::S_NET("Spisak dokumenata"); break;
        case AddOutcome::Taken: tolmir::C_GRESKA("Postoji dokument " + number, "STOP"); break;
        case AddOutcome::NotAppended: tolmir::C_GRESKA("Nije otvoren dokument " + number + ";" + why, "STOP"); break;
        case AddOutcome::Added: tolmir::C_PORUKA("Novi dokument " + number, "OTVOREN"); break;
    }
    return o == AddOutcome::Added;
}

}  // namespace

bool SPISAK_DODAJ_DOKUMENT_(const std::string& number, const std::string& uuid) {
    xbase::SelectionGuard keep;
    xbase::select(kList);
    return add_and_tell(xbase::current(), number, uuid, session::session());
}

bool SPISAK_DODAJ_DOKUMENT() {
    xbase::SelectionGuard keep;
    const int proposal = NOVI_BROJ();
    const double typed = tolmirx::EUPIS(double(proposal), 4, "Broj dokumenta",
                                        "Upisati novi Broj dokumenta za novi dokument");
    const long n = std::lround(typed);
    if (n <= 0 || n > kLastSequence) return false;
    const std::string number = text::trim_right(document_number(int(n)));
    xbase::select(kList);
    (void)add_and_tell(xbase::current(), number, os::new_uuid(), session::session());
    // Keys typed while the box was up are not for the list.
    dialogs::ui().drop_typeahead();
    return true;
}

}  // namespace orders
