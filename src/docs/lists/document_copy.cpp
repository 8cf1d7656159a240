#include "docs/lists/document_copy.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "docs/lists/document_numbering.h"
#include "docs/base/list_ops_common.h"
#include "docs/base/numbering_lock.h"
#include "docs/base/data_tables.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "ops/journal.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"

namespace docs {
namespace {

constexpr const char* kItems = "oRACUNI";
constexpr const char* kAddress = "oDODATAK";
constexpr const char* kListName = "Spisak dokumenata";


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

bool append_rows(const Rows& t, ops::UndoList& undo) {
    if (t.rows.empty()) return true;
    undo.appending(*t.area);
    for (const Row& row : t.rows) {
        if (!t.area->append_blank()) return false;
        t.area->gather(row);
        t.area->unlock();
    }
    t.area->commit();
    return true;
}

bool take_back(ops::UndoList& undo, const std::vector<xbase::WorkArea*>& closing, xbase::WorkArea& kept) {
    std::vector<std::string> indexes;
    for (int i = 1; i <= kept.index_count(); ++i) indexes.push_back(kept.index(i).path());
    const int order = kept.order();
    std::vector<xbase::WorkArea*> all = closing;
    all.push_back(&kept);
    for (xbase::WorkArea* a : all) {
        try {
            a->clear_indexes();
        } catch (const xbase::Error&) {
        }
    }
    bool whole = undo.undo();
    try {
        kept.add_indexes(indexes);
        kept.set_order(order);
    } catch (const xbase::Error&) {
        whole = false;
    }
    return whole;
}

ops::Outcome unopened(const std::vector<xbase::TableSpec>& specs, const xbase::Error& e, const std::string& failed_text,
                      const std::string& title) {
    const auto bare = [](const std::string& path) {
        return text::upper(std::filesystem::path(path).filename().string());
    };
    if (!e.path().empty()) {
        const std::string file = bare(e.path());
        for (const xbase::TableSpec& t : specs) {
            bool named = bare(t.path) == file;
            for (const xbase::IndexSpec& ix : t.indexes) named = named || bare(ix.path) == file;
            if (named) return ops::Outcome::busy(xbase::table_name(t));
        }
    }
    return ops::Outcome::failed(failed_text + dialogs::failure_text(e), title);
}

xbase::TableSpec journal_list_table(const xbase::WorkArea& list, const std::string& name) {
    xbase::TableSpec l;
    l.path = list.path();
    l.alias = "_JRNLIST";
    l.name = name;
    return l;
}

std::vector<xbase::TableSpec> document_copy_tables(const session::Session& s) {
    std::vector<xbase::TableSpec> out = {
        data_table(s.docs.Sta_dok, kItems, xbase::OpenMode::Shared, {{s.docs.Sta_dokB, ""}}, "Stavke materijala")};
    if (s.REFERAT == "PROIZVODNI NALOG")
        out.push_back(data_table(s.Spi_dokX, kAddress, xbase::OpenMode::Shared, {{s.Spi_dokXX, ""}}, "spisak adresa"));
    return out;
}

namespace {

// Settles what a stop left over the copy's tables (the list's journals the
// numbering lock settled already) through the copy's own areas; the notes.
std::vector<std::string> settle_copy_tables(xbase::TableSet& t, xbase::WorkArea& list, bool& pending) {
    std::vector<xbase::TableSpec> tables;
    std::vector<xbase::WorkArea*> open;
    for (std::size_t i = 0; i < t.size(); ++i) {
        xbase::TableSpec table;
        table.path = t[i].path();
        tables.push_back(table);
        open.push_back(&t[i]);
    }
    tables.push_back(journal_list_table(list, kListName));
    open.push_back(&list);
    const int order = list.order();
    std::vector<std::string> notes = ops::repair_journals_through(tables, open, {}, &pending);
    list.set_order(order);
    return notes;
}

// The copy under the numbering lock, what a stop left settled first and the
// rows read after it.
ops::Outcome copy_locked(xbase::TableSet& t, const ops::OrderRef& document, const CopyState& state,
                         ops::Journal* journal, std::vector<std::string>& repaired) {
    xbase::WorkArea& list = *document.list;
    xbase::WorkArea& items = t[kDocCopyItems];
    xbase::WorkArea* address = t.size() > kDocCopyAddress ? &t[kDocCopyAddress] : nullptr;
    const std::string source = text::trim(document.BRJ0_);
    const NumberingLock lock(list);
    if (!lock.held()) return ops::Outcome::busy(kListName);
    bool pending = false;
    repaired = settle_copy_tables(t, list, pending);
    // Nothing is written over a journal left unsettled: its note tells why.
    if (pending) return ops::Outcome::busy(kListName);
    if (!claim_number(list, state.key)) return ops::Outcome::refused("Postoji Dokument sa brojem " + state.key);
    Rows head = rows_of(list, source);
    for (Row& r : head.rows) {
        set_field(r, list, "BRJ0_", state.key);
        set_field(r, list, "DAT0_", state.today);
        set_field(r, list, "DOBO_", "DP");
        set_field(r, list, "KLON_", "Duplirani Dokument");
        set_field(r, list, "UUID_", state.uuid);
    }
    Rows lines = rows_of(items, source);
    for (Row& r : lines.rows) {
        set_field(r, items, "BRJ0_", state.key);
        set_field(r, items, "DAT0_", state.today);
        set_field(r, items, "UUID_", state.uuid);
        set_field(r, items, "LINK_", state.new_link());
    }
    std::vector<Rows> all;
    if (address) {
        Rows extra = rows_of(*address, source);
        for (Row& r : extra.rows) {
            set_field(r, *address, "BRJ0_", state.key);
            set_field(r, *address, "UUID_", state.uuid);
        }
        all.push_back(std::move(extra));
    }
    all.push_back(std::move(lines));
    all.push_back(std::move(head));

    ops::UndoList undo;
    std::string failure;
    bool refused = false;
    try {
        if (journal) {
            // Shared tables: the copy's records are told by its number.
            for (std::size_t i = 0; i < t.size(); ++i)
                journal->appending(int(i), t[i].reccount() + 1, "BRJ0_", state.key);
            journal->appending(int(t.size()), list.reccount() + 1, "BRJ0_", state.key);
            journal->write();
        }
        for (const Rows& r : all)
            if (!append_rows(r, undo)) {
                refused = true;
                break;
            }
    } catch (const xbase::Error& e) {
        failure = dialogs::failure_text(e);
    }
    if (refused || !failure.empty()) {
        std::vector<xbase::WorkArea*> closing{&items};
        if (address) closing.push_back(address);
        if (take_back(undo, closing, list) && journal) journal->close();
        return refused ? ops::Outcome::busy(kListName)
                       : ops::Outcome::failed("Dupliranje nije uspelo;" + failure, "Dupliranje dokumenta");
    }
    undo.commit();
    if (journal) journal->close();
    // The list stands on the copy's last list record.
    list.go_to(list.recno());
    return ops::Outcome::done("Dupliran je dokument broj " + source + "\r" + "u novi dokument sa brojem " + state.key,
                              "Duplirano");
}

}  // namespace

ops::Outcome copy_document(xbase::TableSet& t, const ops::OrderRef& document, const CopyState& state,
                           ops::Journal* journal) {
    std::vector<std::string> repaired;
    ops::Outcome copied = copy_locked(t, document, state, journal, repaired);
    if (!copied.ok()) document.list->go_to(document.recno);
    // The numbering lock is let go: the notes hold up no other workstation.
    ops::show_repair_notes(repaired);
    return copied;
}

namespace {

// The copy's number, asked with the last four digits of the proposal and
// checked, then the question; nothing when the user cancels or the number is
// taken (told).
std::optional<std::string> ask_copy_key(const ops::OrderRef& document) {
    xbase::WorkArea& list = *document.list;
    const std::string source = text::trim(document.BRJ0_);
    tolmir::EC_P();
    const std::string proposal = NOVI___BROJ();
    tolmir::EC_K();
    long n = 0;
    while (true) {
        const std::string answer = tolmirx::EUPIS(text::right(proposal, 4), 4, "Dupliranje",
                                                  "Duplira se dokument bro " + source + " u novi broj:");
        if (text::trim(answer).empty()) {
            list.go_to(document.recno);
            return std::nullopt;
        }
        n = number_of(answer);
        // Zeros or letters give no document number: ask again.
        if (n >= 1 && n <= kLastDocumentNumber) break;
    }
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04ld", n);
    const std::string key = text::left(source, 4) + digits;
    const bool taken = number_taken(list, key);
    list.go_to(document.recno);
    if (taken) {
        tolmir::C__GRESKA("Postoji Dokument sa brojem " + key);
        dialogs::ui().drop_typeahead();
        return std::nullopt;
    }
    if (!tolmir::C__NEDA("Duplira se dokument broj " + source + ";" + "u duplikat dokument broj " + key + ";",
                         "Dupliranje dokumenta", 0, "V"))
        return std::nullopt;
    return key;
}

// The tables the copy's journal names: the copy's and the list.
std::vector<xbase::TableSpec> copy_journal_tables(std::vector<xbase::TableSpec> specs, const xbase::WorkArea& list) {
    specs.push_back(journal_list_table(list, kListName));
    return specs;
}

// Opens the copy's tables and copies (what a stop left is settled under the numbering lock).
ops::Outcome copy_document_of(const ops::OrderRef& document, const std::string& key, const session::Session& s) {
    try {
        const std::vector<xbase::TableSpec> specs = document_copy_tables(s);
        const std::vector<xbase::TableSpec> journaled = copy_journal_tables(specs, *document.list);
        xbase::SetResult opened;
        try {
            opened = xbase::open_set(specs);
        } catch (const xbase::Error& e) {
            return unopened(specs, e, "Dupliranje nije uspelo;", "Dupliranje dokumenta");
        }
        if (!opened) return ops::Outcome::of(opened);
        tolmir::EC_P("Dupliranje...");
        struct WaitCloser {
            ~WaitCloser() { tolmir::EC_K(); }
        } wait;
        ops::Journal journal("document-copy", "dupliranje dokumenta " + text::trim(document.BRJ0_), journaled);
        ops::Outcome copied =
            copy_document(opened.set, document, {key, os::new_uuid(), today_date(), [] { return os::new_uuid(); }},
                          &journal);
        opened.set.close();
        return copied;
    } catch (const xbase::Error& e) {
        if (document.list->eof() || document.list->recno() != document.recno) document.list->go_to(document.recno);
        return ops::Outcome::failed(std::string("Dupliranje nije uspelo;") + dialogs::failure_text(e), "Dupliranje dokumenta");
    }
}

}  // namespace

void DUPLIRANJE_DOKUMENTA() {
    xbase::SelectionGuard keep;
    // Without a current document there is nothing to copy.
    const auto document = ops::OrderRef::selected();
    if (!document) return;
    settle_before_asking(*document->list, copy_journal_tables(document_copy_tables(session::session()), *document->list));
    const std::optional<std::string> key = ask_copy_key(*document);
    if (!key) return;
    const ops::Outcome copied = copy_document_of(*document, *key, session::session());
    if (ops::show(copied) || copied.kind() == ops::Outcome::Kind::Refused) dialogs::ui().drop_typeahead();
}

}  // namespace docs
