#include "docs/lists/document_copy.h"

#include <cctype>
#include <cstdio>
#include <utility>
#include <vector>

#include "docs/lists/document_numbering.h"
#include "docs/base/list_ops_common.h"
#include "docs/base/numbering_lock.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/ui.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"

namespace docs {
namespace {

constexpr const char* kItems = "oRACUNI";
constexpr const char* kAddress = "oDODATAK";


Rows rows_of(xbase::WorkArea& a, const std::string& number) {
    Rows out{&a, {}};
    a.eval([&](xbase::WorkArea& r) {
        if (!r.deleted() && text::trim(r.str("BRJ0_")) == number) out.rows.push_back(r.scatter());
    });
    return out;
}

// The number an answer gives, read as far as it holds digits; 0 for none.
long number_of(const std::string& answer) {
    const std::string t = text::trim(answer);
    long n = 0;
    for (char c : t) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        n = n * 10 + (c - '0');
        if (n > kLastDocumentNumber) return n;
    }
    return n;
}

}  // namespace

void set_field(Row& row, const xbase::WorkArea& a, const char* field, xbase::Value v) {
    const int i = a.field_index(field);
    if (i >= 0) row[std::size_t(i)] = std::move(v);
}

// Appends the rows; on a refused append takes back what it appended and
// returns false.
bool append_all(std::vector<Rows>& tables) {
    std::vector<std::pair<xbase::WorkArea*, std::uint32_t>> appended;
    for (Rows& t : tables) {
        for (const Row& row : t.rows) {
            if (!t.area->append_blank()) {
                for (auto& [area, recno] : appended) {
                    area->go_to(recno);
                    if (area->rlock()) {
                        area->delete_record();
                        area->unlock();
                    }
                }
                return false;
            }
            t.area->gather(row);
            appended.emplace_back(t.area, t.area->recno());
            t.area->unlock();
        }
    }
    return true;
}


CopyOutcome copy_document(xbase::WorkArea& list, xbase::WorkArea& items, xbase::WorkArea* address,
                          const CopyState& state) {
    Rows head = rows_of(list, state.source);
    for (Row& r : head.rows) {
        set_field(r, list, "BRJ0_", state.key);
        set_field(r, list, "DAT0_", state.today);
        set_field(r, list, "DOBO_", "DP");
        set_field(r, list, "KLON_", "Duplirani Dokument");
        set_field(r, list, "UUID_", state.uuid);
    }
    Rows lines = rows_of(items, state.source);
    for (Row& r : lines.rows) {
        set_field(r, items, "BRJ0_", state.key);
        set_field(r, items, "DAT0_", state.today);
        set_field(r, items, "UUID_", state.uuid);
        set_field(r, items, "LINK_", state.new_link());
    }
    std::vector<Rows> all;
    if (address) {
        Rows extra = rows_of(*address, state.source);
        for (Row& r : extra.rows) {
            set_field(r, *address, "BRJ0_", state.key);
            set_field(r, *address, "UUID_", state.uuid);
        }
        all.push_back(std::move(extra));
    }
    all.push_back(std::move(lines));
    all.push_back(std::move(head));

    bool copied = false;
    {
        NumberingLock lock(list);
        if (!lock.held()) return CopyOutcome::Busy;
        if (number_taken(list, state.key)) return CopyOutcome::Taken;
        copied = append_all(all);
    }
    xbase::commit_all();
    return copied ? CopyOutcome::Copied : CopyOutcome::Busy;
}

void DUPLIRANJE_DOKUMENTA() {
    xbase::SelectionGuard keep;
    const session::Session& s = session::session();
    xbase::WorkArea& list = xbase::current();
    // Without a current document there is nothing to copy.
    if (list.eof()) return;
    const std::string source = text::trim(list.str("BRJ0_"));
    const std::uint32_t source_recno = list.recno();

    tolmir::EC_P();
    const std::string proposal = NOVI___BROJ();
    tolmir::EC_K();
    long n = 0;
    while (true) {
        const std::string answer = tolmirx::EUPIS(text::right(proposal, 4), 4, "Dupliranje",
                                                  "Duplira se dokument bro " + source + " u novi broj:");
        if (text::trim(answer).empty()) return;
        n = number_of(answer);
        // Zeros or letters give no document number: ask again.
        if (n >= 1 && n <= kLastDocumentNumber) break;
    }
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04ld", n);
    const std::string key = text::left(source, 4) + digits;

    const auto refuse = [&] {
        list.go_to(source_recno);
        tolmir::C__GRESKA("Postoji Dokument sa brojem " + key);
        dialogs::ui().drop_typeahead();
    };
    if (number_taken(list, key)) return refuse();
    list.go_to(source_recno);
    if (!tolmir::C__NEDA("Duplira se dokument broj " + source + ";" + "u duplikat dokument broj " + key + ";",
                         "Dupliranje dokumenta", 0, "V"))
        return;

    xbase::UseResult items;
    try {
        items = open_document_table(s.docs.Sta_dok, kItems, xbase::OpenMode::Shared, {s.docs.Sta_dokB});
    } catch (const xbase::Error&) {
        items = xbase::UseResult{};
    }
    if (!items) {
        tolmir::S_NET("Stavke materijala");
        return;
    }
    xbase::AreaHandle address_table;
    if (s.REFERAT == "PROIZVODNI NALOG") {
        xbase::UseResult u;
        try {
            u = open_document_table(s.Spi_dokX, kAddress, xbase::OpenMode::Shared, {s.Spi_dokXX});
        } catch (const xbase::Error&) {
            u = xbase::UseResult{};
        }
        if (!u) {
            items.area.reset();
            tolmir::S_NET("spisak adresa");
            return;
        }
        address_table = std::move(u.area);
    }

    tolmir::EC_P("Dupliranje...");
    const CopyState state{source, key, os::new_uuid(), today_date(), [] { return os::new_uuid(); }};
    const CopyOutcome done = copy_document(list, *items.area, address_table.get(), state);
    tolmir::EC_K();
    switch (done) {
        case CopyOutcome::Taken: return refuse();
        case CopyOutcome::Busy:
            list.go_to(source_recno);
            tolmir::S_NET("Spisak dokumenata");
            return;
        case CopyOutcome::Copied: break;
    }
    tolmir::C_PORUKA("Dupliran je dokument broj " + source + "\r" + "u novi dokument sa brojem " + key, "Duplirano");
    dialogs::ui().drop_typeahead();
}

}  // namespace docs
