// Duplicating an order of the list into a new order.
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "docs/lists/document_copy.h"
#include "docs/base/list_ops_common.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/ui.h"
#include "orders/list_operations.h"
#include "docs/base/numbering_lock.h"
#include "orders/numbering.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {
namespace {

using docs::set_field;

constexpr const char* kList = "oSPISAK";
constexpr const char* kTitle = "COPY - DUPLIKAT";

using docs::append_all;
using docs::Row;
using docs::Rows;

// The source's rows of a table: its identity, never an emptied row.
std::vector<Row> rows_of(xbase::WorkArea& a, const std::string& uuid) {
    std::vector<Row> out;
    a.eval([&](xbase::WorkArea& r) { out.push_back(r.scatter()); },
           xbase::Scope::all().where([&](xbase::WorkArea& r) {
               return !r.deleted() && r.str("UUID_") == uuid && !text::is_blank(r.str("BRJ0_"));
           }));
    return out;
}

}  // namespace

bool SPISAK_DUPLIRANJE_DOKUMENTA() {
    xbase::SelectionGuard keep;
    const session::Session& s = session::session();
    xbase::WorkArea& list = xbase::current();
    if (list.eof()) return false;
    const std::string source = text::trim(list.str("BRJ0_"));
    const std::string source_uuid = list.str("UUID_");
    const std::uint32_t source_recno = list.recno();
    const std::string uuid = os::new_uuid();

    tolmir::EC_P();
    const int proposal = NOVI_BROJ();
    tolmir::EC_K();
    const double typed = tolmirx::EUPIS(double(proposal), 4, "Dupliranje",
                                        "Duplira se dokument broj " + text::right(source, 4) + " u novi broj:");
    const long n = std::lround(typed);
    if (n <= 0 || n > 9999) return false;
    const std::string number = document_number(int(n));

    const auto refuse = [&] {
        list.go_to(source_recno);
        tolmir::C__GRESKA("Postoji Dokument sa brojem " + number);
        dialogs::ui().drop_typeahead();
        return false;
    };
    if (docs::number_taken(list, number)) return refuse();
    list.go_to(source_recno);
    if (!tolmir::C__NEDA("Duplira se dokument broj " + source + ";" + "u duplikat dokument broj " + number + ";",
                         kTitle))
        return false;

    struct Open {
        const std::string& file;
        const char* alias;
        std::vector<std::string> indexes;
        const char* busy;
    };
    const Open opens[] = {
        {s.docs.Sta_dok, "oRACUNI", {s.docs.Sta_dokB, s.docs.Sta_dokL}, "Stavke artikala"},
        {s.docs.Sta_memo, "SM", {s.docs.Sta_memoL}, "Opis artikla"},
        {s.docs.Spi_dod, "SD", {s.docs.Spi_dodU}, "Kupac-isporuka"},
    };
    xbase::AreaHandle areas[3];
    for (int i = 0; i < 3; ++i) {
        xbase::UseResult u;
        try {
            u = docs::open_document_table(opens[i].file, opens[i].alias, xbase::OpenMode::Shared, opens[i].indexes);
        } catch (const xbase::Error&) {
            u = xbase::UseResult{};
        }
        if (!u) {
            xbase::select(kList);
            tolmir::S_NET(opens[i].busy);
            return false;
        }
        areas[i] = std::move(u.area);
    }
    xbase::WorkArea& items = *areas[0];
    xbase::WorkArea& memos = *areas[1];
    xbase::WorkArea& special = *areas[2];

    tolmir::EC_P("Dupliranje...");
    const xbase::Date today = docs::today_date();
    // An order without identity ties no rows to itself: only its list record is copied.
    const bool has_identity = !text::is_blank(source_uuid);

    Rows head{&list, {list.scatter()}};
    set_field(head.rows[0], list, "BRJ0_", number);
    set_field(head.rows[0], list, "UUID_", uuid);
    set_field(head.rows[0], list, "DAT0_", today);
    set_field(head.rows[0], list, "ZNAK_", "COPY");

    Rows sd{&special, has_identity ? rows_of(special, source_uuid) : std::vector<Row>{}};
    for (Row& r : sd.rows) {
        set_field(r, special, "BRJ0_", number);
        set_field(r, special, "UUID_", uuid);
    }

    // Each item gets a new identity; its descriptions follow it there.
    std::map<std::string, std::string> new_link;
    Rows st{&items, has_identity ? rows_of(items, source_uuid) : std::vector<Row>{}};
    const std::size_t link_at = std::size_t(items.field_index("LINK_"));
    const int tari_at = items.field_index("TARI_");
    for (Row& r : st.rows) {
        const std::string old = r[link_at].text();
        const std::string fresh = os::new_uuid();
        if (!text::is_blank(old)) new_link.emplace(old, fresh);
        set_field(r, items, "BRJ0_", number);
        set_field(r, items, "DAT0_", today);
        set_field(r, items, "UUID_", uuid);
        set_field(r, items, "LINK_", fresh);
        // The source's accepted reservations stay the source's: the copy's
        // items start unreserved, without the mark (a tariff class stays).
        set_field(r, items, "PPUD_", 0.0);
        if (tari_at >= 0 && r[std::size_t(tari_at)].text() == "R") set_field(r, items, "TARI_", " ");
    }
    Rows sm{&memos, has_identity ? rows_of(memos, source_uuid) : std::vector<Row>{}};
    const std::size_t memo_link_at = std::size_t(memos.field_index("LINK_"));
    for (Row& r : sm.rows) {
        const auto it = new_link.find(r[memo_link_at].text());
        set_field(r, memos, "BRJ0_", number);
        set_field(r, memos, "UUID_", uuid);
        set_field(r, memos, "LINK_", it != new_link.end() ? it->second : os::new_uuid());
    }

    bool copied = false;
    bool taken = false;
    {
        // The number is checked again and the rows appended under the numbering
        // lock; the list record goes last, so a refused append leaves no order
        // behind.
        docs::NumberingLock lock(list);
        if (lock.held()) {
            taken = docs::number_taken(list, number);
            if (!taken) {
                std::vector<Rows> all{std::move(sd), std::move(st), std::move(sm), std::move(head)};
                copied = append_all(all);
            }
        }
    }
    xbase::commit_all();
    tolmir::EC_K();
    if (taken) return refuse();
    if (!copied) {
        list.go_to(source_recno);
        tolmir::S_NET("Spisak dokumenata");
        return false;
    }
    // The list stands on the copy, the record appended last.
    list.go_to(list.recno());

    tolmir::C__PORUKA(std::string("Dupliran je dokument broj ") + source + ";" + "u novi dokument sa brojem " + number +
                          ";" + " " + ";" + "Kopija je identična sa originalom" + ";" +
                          "pa podatke kopije treba izmeniti." + ";",
                      kTitle);
    dialogs::ui().drop_typeahead();
    return true;
}

}  // namespace orders
