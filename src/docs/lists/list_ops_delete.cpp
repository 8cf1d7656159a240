#include "docs/lists/list_ops_delete.h"

#include <chrono>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "docs/base/list_ops_common.h"
#include "maker/tolmir.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

struct IndexSpec {
    std::string file;
    const char* key;
};

struct TableSpec {
    char digit;
    const char* name;  // as the network message names the table
    std::string file;
    const char* alias;
    std::vector<IndexSpec> indexes;
};

// The four tables in the order they are worked on, with their index files.
std::vector<TableSpec> document_tables() {
    const session::Session& s = session::session();
    return {
        {'1', "Spisak dokumenata", s.docs.Spi_dok, "spi_dok", {{s.docs.Spi_dokB, "BRJ0_"}, {s.docs.Spi_dokD, "DAT0_"}}},
        {'2', "Stavke artikala", s.docs.Sta_dok, "sta_dok", {{s.docs.Sta_dokB, "BRJ0_"}, {s.docs.Sta_dokL, "LINK_"}}},
        {'3', "Opis artikla", s.docs.Sta_memo, "sta_memo", {{s.docs.Sta_memoL, "LINK_"}}},
        {'4', "Kupac-isporuka", s.docs.Spi_dod, "spi_dod", {{s.docs.Spi_dodU, "UUID_"}}},
    };
}

// Closes the wait box on every way out.
struct CloseWait {
    bool close_wait;
    ~CloseWait() {
        if (close_wait) tolmir::EC_K();
    }
};

// What one table loses: the rows for which the test holds are marked deleted
// (the test sees the table's digit and the row); an empty test empties it.
using RowTest = std::function<bool(char digit, xbase::WorkArea& row)>;

DeleteResult run_deletion(const RowTest& doomed, const std::optional<std::string>& wait, const BeforeBox& before_box,
                          const std::function<std::uint64_t(xbase::WorkArea& list)>& count_list = {}) {
    xbase::SelectionGuard keep;
    DeleteResult r;
    xbase::close_all();
    const CloseWait close_wait{wait.has_value()};
    if (wait) {
        tolmir::EC_K();
        tolmir::EC_P(*wait);
    }

    // Closed before the wait box; closing writes nothing that has not been
    // committed already.
    const std::vector<TableSpec> specs = document_tables();
    std::vector<xbase::AreaHandle> areas;
    std::string named;  // the busy tables by name, for the message
    for (const TableSpec& t : specs) {
        xbase::UseResult u = open_document_table(t.file, t.alias, xbase::OpenMode::Exclusive);
        if (!u) {
            r.busy.push_back(t.digit);
            named += (named.empty() ? "" : ", ") + std::string(t.name);
        }
        areas.push_back(std::move(u.area));
    }
    if (!r.busy.empty()) {
        areas.clear();
        if (wait) tolmir::EC_K();
        if (before_box) before_box();
        tolmir::C_NET(named);
        return r;
    }

    try {
        for (std::size_t i = 0; i < specs.size(); ++i) {
            xbase::WorkArea& a = *areas[i];
            if (!doomed) {
                if (i == 0) r.documents = a.reccount();
                a.zap();
            } else {
                if (i == 0 && count_list) r.documents = count_list(a);
                const char digit = specs[i].digit;
                a.eval([&](xbase::WorkArea& row) {
                    if (!row.deleted() && (doomed(digit, row) || text::is_blank(row.str("BRJ0_")))) row.delete_record();
                });
                a.pack();
            }
            xbase::commit_all();
            a.clear_indexes();
            for (const IndexSpec& ix : specs[i].indexes) tables::erase_data_file(ix.file);
            for (const IndexSpec& ix : specs[i].indexes) a.create_index(tables::data_path(ix.file), ix.key);
        }
    } catch (const xbase::Error& e) {
        // The tables go before the box: no other user waits for this one's answer.
        const std::string reason = e.what();
        areas.clear();
        if (wait) tolmir::EC_K();
        tolmir::C__GRESKA("BRISANJE NIJE USPELO;" + reason, "BRISANJE");
        r.documents = 0;
        return r;
    }
    r.done = true;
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
    const bool by_identity = !text::is_blank(uuid);
    return run_deletion(
        [&](char digit, xbase::WorkArea& row) {
            if (by_identity) return row.str("UUID_") == uuid;
            return digit == '1' && row.recno() == list_recno;
        },
        wait, before_box,
        [&](xbase::WorkArea& list) {
            if (!by_identity) return std::uint64_t(list_recno >= 1 && list_recno <= list.reccount() ? 1 : 0);
            return list.count(xbase::Scope::all().where([&](xbase::WorkArea& a) { return a.str("UUID_") == uuid; }));
        });
}

DeleteResult delete_all_documents(const std::optional<std::string>& wait, const BeforeBox& before_box) {
    return run_deletion({}, wait, before_box);
}

DeleteResult delete_documents_of_period(const xbase::Date& first, const xbase::Date& last,
                                        const std::optional<std::string>& wait) {
    std::chrono::sys_days a{first}, b{last};
    if (b < a) std::swap(a, b);
    // The list is worked on first, so the identities of its doomed records are
    // known before the other tables are.
    std::set<std::string> identities;
    return run_deletion(
        [&](char digit, xbase::WorkArea& row) {
            if (digit == '1') {
                if (!in_period(row.date("DAT0_"), a, b)) return false;
                if (!text::is_blank(row.str("UUID_"))) identities.insert(row.str("UUID_"));
                return true;
            }
            return identities.count(row.str("UUID_")) > 0;
        },
        wait, {},
        [&](xbase::WorkArea& list) {
            return list.count(xbase::Scope::all().where(
                [&](xbase::WorkArea& r) { return !r.deleted() && in_period(r.date("DAT0_"), a, b); }));
        });
}

}  // namespace docs
