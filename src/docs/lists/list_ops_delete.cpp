#include "docs/lists/list_ops_delete.h"

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "docs/base/data_tables.h"
#include "docs/base/list_ops_common.h"
#include "docs/base/document_kind.h"
#include "docs/lists/document_delete.h"
#include "docs/base/reservation_records.h"
#include "tables/data_files.h"
#include "maker/tolmir.h"
#include "ops/journal.h"
#include "platform/dialogs/guard.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {
namespace {

// Closes the wait box on every way out.
struct CloseWait {
    bool close_wait;
    ~CloseWait() {
        if (close_wait) tolmir::EC_K();
    }
};

// What goes, chosen from the list (open, exclusive), and the journal's name for it.
struct Chosen {
    DocumentDeletion deletion;
    std::string what;
};
using Choose = std::function<Chosen(xbase::WorkArea& list)>;

// The tables that cannot be had now, each tried alone, by digit and name.
void name_unopened(const std::vector<xbase::TableSpec>& specs, DeleteResult& r, std::string& named) {
    for (std::size_t i = 0; i < specs.size(); ++i) {
        bool opened = false;
        try {
            xbase::SetResult one = xbase::open_set({specs[i]});
            opened = bool(one);
        } catch (const xbase::Error&) {
        }
        if (opened) continue;
        r.busy.push_back(char('1' + i));
        named += (named.empty() ? "" : ", ") + specs[i].name;
    }
}

// The shared reservation list beside a customer order's four tables, when
// the data folder has one: an order's product reservations go with it.
std::optional<xbase::TableSpec> reservation_list_of(const session::Session& s) {
    if (s.REFERAT != kKindNarudzbenica || !tables::data_file_exists(kReservationsFile)) return std::nullopt;
    return data_table(kReservationsFile, "REZERVE", xbase::OpenMode::Shared, {}, "LISTA REZERVACIJA");
}

// The one way documents leave the tables: every table closed, the four
// tables taken exclusively (and, with reservations, an order's shared
// reservation list), what a stop left settled under that open, then the core.
DeleteResult delete_chosen(const Choose& choose, const std::optional<std::string>& wait, const BeforeBox& before_box,
                           bool reservations = false) {
    xbase::SelectionGuard keep;
    DeleteResult r;
    xbase::close_all();
    const session::Session& s = session::session();
    std::vector<xbase::TableSpec> specs = document_tables(s);
    const std::optional<xbase::TableSpec> reservation_list = reservations ? reservation_list_of(s) : std::nullopt;
    if (reservation_list) specs.push_back(*reservation_list);
    std::string failure;
    {
        const CloseWait close_wait{wait.has_value()};
        try {
            // What a stop left is settled under the exclusive open, its note shown with the tables let go.
            xbase::SetResult opened = open_settled(specs, specs.size(), document_delete_finishers());
            if (wait) {
                tolmir::EC_K();
                tolmir::EC_P(*wait);
            }
            if (!opened) {
                std::string named;
                name_unopened(specs, r, named);
                if (named.empty()) {
                    r.busy = "1";
                    named = xbase::table_name(specs[opened.failed.value_or(0)]);
                }
                if (wait) tolmir::EC_K();
                if (before_box) before_box();
                tolmir::C_NET(named);
                return r;
            }
            Chosen chosen = choose(opened.set[kDocList]);
            if (reservation_list) chosen.deletion.reservations = DocumentDeletion::Reservations{specs.size() - 1, s.object.MAG};
            ops::Journal journal("document-delete", chosen.what, specs);
            const DeletionRun run = delete_documents(opened.set, chosen.deletion, journal);
            if (run.outcome.ok()) {
                r.done = true;
                r.documents = run.documents;
                return r;
            }
            failure = run.outcome.message();
            // Past its first pack the deletion cannot be taken back: the next
            // open finishes it, and the box must not say it did not happen.
            if (run.left_to_finish) failure = std::string(kDeletionLeftToFinish) + ";" + failure;
        } catch (const xbase::Error& e) {
            failure = dialogs::failure_text(e);
        }
    }
    // The tables are closed before the box: no other user waits for this one's answer.
    tolmir::C__GRESKA("BRISANJE NIJE USPELO;" + failure, "BRISANJE");
    return r;
}

bool in_period(const xbase::Date& d, std::chrono::sys_days first, std::chrono::sys_days last) {
    if (!d.ok()) return false;
    const std::chrono::sys_days day{d};
    return first <= day && day <= last;
}

}  // namespace

DeleteResult delete_document(const std::string& uuid, std::uint32_t list_recno,
                             const std::optional<std::string>& wait, const BeforeBox& before_box) {
    return delete_chosen(
        [&](xbase::WorkArea& list) {
            Chosen c{{}, "brisanje dokumenta"};
            if (!text::is_blank(uuid))
                c.deletion.keys.insert(uuid);
            else
                c.deletion.unnamed.push_back({kDocList, list_recno, os::new_uuid()});
            // The number of the record the user chose, for the repair's note.
            for (std::uint32_t r = 1; r <= list.reccount(); ++r) {
                list.go_to(r);
                if (list.deleted()) continue;
                if (text::is_blank(uuid) ? r == list_recno : list.str("UUID_") == uuid) {
                    c.what += " " + text::trim(list.str("BRJ0_"));
                    break;
                }
            }
            return c;
        },
        wait, before_box, true);
}

DeleteResult delete_all_documents(const std::optional<std::string>& wait, const BeforeBox& before_box) {
    return delete_chosen(
        [](xbase::WorkArea&) {
            Chosen c{{}, "brisanje svih dokumenata"};
            c.deletion.everything = true;
            return c;
        },
        wait, before_box, true);
}

DeleteResult delete_documents_of_period(const xbase::Date& first, const xbase::Date& last,
                                        const std::optional<std::string>& wait) {
    std::chrono::sys_days a{first}, b{last};
    if (b < a) std::swap(a, b);
    return delete_chosen(
        [&](xbase::WorkArea& list) {
            Chosen c{{}, "brisanje dokumenata za period " + dmy(xbase::Date(a)) + "-" + dmy(xbase::Date(b))};
            for (std::uint32_t r = 1; r <= list.reccount(); ++r) {
                list.go_to(r);
                if (list.deleted() || !in_period(list.date("DAT0_"), a, b)) continue;
                if (text::is_blank(list.str("UUID_")))
                    c.deletion.unnamed.push_back({kDocList, r, os::new_uuid()});
                else
                    c.deletion.keys.insert(list.str("UUID_"));
            }
            return c;
        },
        wait, {}, true);
}

}  // namespace docs
