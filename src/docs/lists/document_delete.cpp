#include "docs/lists/document_delete.h"

#include "docs/lists/edit_permissions.h"
#include "docs/base/list_ops_common.h"
#include "docs/base/data_tables.h"
#include "ops/undo.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"

namespace docs {
namespace {

constexpr const char* kList = "oSPISAK";
constexpr const char* kTitle = "BRISANJE";

// Opens the document's tables (after settling a deletion a crash left) and
// deletes under the journal.
ops::Outcome delete_document_of(const std::string& number, const session::Session& s) {
    try {
        const std::vector<xbase::TableSpec> specs = document_delete_tables(s);
        ops::repair_before(specs);
        xbase::SetResult opened = xbase::open_set(specs);
        if (!opened) return ops::Outcome::of(opened);
        tolmir::EC_P();
        struct WaitCloser {
            ~WaitCloser() { tolmir::EC_K(); }
        } wait;
        ops::Journal journal("document-delete", "brisanje dokumenta " + number, specs);
        ops::Outcome gone = delete_document(opened.set, number, &journal);
        if (gone.ok()) opened.set.close();
        return gone;
    } catch (const xbase::Error& e) {
        return ops::Outcome::failed(e.what(), kTitle);
    }
}

}  // namespace

std::vector<xbase::TableSpec> document_delete_tables(const session::Session& s) {
    const xbase::OpenMode ex = xbase::OpenMode::Exclusive;
    return {data_table(s.docs.Spi_dok, kList, ex, {{s.docs.Spi_dokB, ""}, {s.docs.Spi_dokD, ""}}, "Spisak dokumenata"),
            data_table(s.docs.Sta_dok, "oRACUNI", ex, {{s.docs.Sta_dokB, ""}}, "Stavke dokumenata")};
}

ops::Outcome delete_document(xbase::TableSet& t, const std::string& number, ops::Journal* journal) {
    const std::string wanted = text::trim(number);
    // The items go first, then the list.
    const std::size_t order[] = {kDeleteItems, kDeleteList};
    ops::UndoList undo;
    try {
        if (journal) {
            // Asked for by the user: a deletion begun is finished by the next open.
            for (const std::size_t i : order) journal->removing(int(i), 0, "BRJ0_", wanted, ops::KeyMatch::Trimmed);
            journal->commit();
        }
        for (const std::size_t i : order) {
            xbase::WorkArea& a = t[i];
            a.eval([&](xbase::WorkArea& row) {
                if (row.deleted() || text::trim(row.str("BRJ0_")) != wanted) return;
                undo.deleting(row, row.recno());
                row.delete_record();
            });
            a.commit();
        }
    } catch (const xbase::Error& e) {
        if (undo.undo() && journal) journal->close();
        return ops::Outcome::failed(e.what(), kTitle);
    }
    // Every record is marked: the packs finish the deletion.
    undo.commit();
    try {
        if (journal) journal->marked();
        for (const std::size_t i : order) {
            t[i].pack();
            xbase::commit_all();
            t[i].reindex();
        }
    } catch (const xbase::Error& e) {
        return ops::Outcome::failed(e.what(), kTitle);
    }
    if (journal) journal->close();
    return ops::Outcome::done("Obrisan je dokument broj " + wanted, "OBRISANO");
}

bool SPISAK_BRISI(int mode) {
    const int caller = xbase::selected();
    const xbase::WorkArea& here = xbase::current();
    const std::string number = here.eof() ? std::string() : text::trim(here.str("BRJ0_"));
    if (!tolmirx::deletion_confirmed(mode, "Briše se dokument broj " + number)) return false;
    xbase::close_area(kList);
    const ops::Outcome gone = delete_document_of(number, session::session());
    xbase::select(caller);
    // The error box of a failed write takes the engine's text as one line.
    if (gone.kind() == ops::Outcome::Kind::Failed)
        tolmir::C_GRESKA(gone.message(), gone.title());
    else if (!gone.ok() || mode == 1)
        ops::show(gone);
    if (gone.ok()) session::session().RESTART1 = true;
    return true;
}

bool ZADAJ_SIFRU(const std::string& word, const std::string& prompt) {
    // Closing the window leaves the field as it was: blank.
    const std::string typed = ENTER_KEY(word, prompt, std::string(20, ' ')).value_or(std::string());
    if (typed == word) return true;
    dialogs::Box wrong;
    wrong.kind = dialogs::BoxKind::Error;
    wrong.title = word;
    wrong.lines = {"Netačna šifra"};
    dialogs::ui().message(wrong);
    return false;
}

}  // namespace docs
