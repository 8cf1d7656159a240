#include "docs/archives/archive_deletion.h"

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "ops/journal.h"
#include "ops/undo.h"
#include "platform/dialogs/guard.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "tables/boxes.h"
#include "tables/database.h"

namespace docs {

ops::Outcome delete_archived(const ArchiveBook& book, const ArchiveRecord& record,
                             const std::optional<xbase::TableSpec>& extra, const DeletionCheck& check) {
    std::vector<xbase::TableSpec> specs = {
        data_table(book.lines, "xSTAVKE", xbase::OpenMode::Exclusive, book.lines_indexes, book.lines_name),
        data_table(book.list, kArchiveAlias, xbase::OpenMode::Exclusive, book.list_indexes, book.list_name)};
    // The lines and the list are written; the extra table is only read.
    const std::vector<xbase::TableSpec> journaled = specs;
    if (extra) specs.push_back(*extra);
    // What a crash left is settled under this exclusive open, before the check.
    xbase::SetResult r = open_settled(specs, journaled.size());
    if (!r) return ops::Outcome::of(r);
    xbase::WorkArea& lines = r.set[0];
    xbase::WorkArea& list = r.set[1];
    // The list as it is now: the record must still be the document the user
    // chose. Another workstation changed the list since the window showed it:
    // nothing is deleted, and the archive opens again on the list as it is.
    list.set_order(0);
    list.go_to(record.recno);
    if (list.eof() || list.deleted() || list.str("BRJ0_") != record.number)
        return ops::Outcome::refused(book.not_deleted + text::trim(record.number) + ";" + book.changed, book.list_name);
    if (check) {
        ops::Outcome checked = check(lines, list, extra ? &r.set[2] : nullptr);
        if (!checked.ok()) return checked;
    }
    // Asked for by the user: a deletion begun is finished by the next open.
    ops::Journal journal("archive-delete", "brisanje dokumenta " + text::trim(record.number) + " iz " + book.list_name,
                         journaled);
    journal.removing(0, 0, "BRJ0_", record.number, ops::KeyMatch::Exact);
    journal.removing(1, 0, "BRJ0_", record.number, ops::KeyMatch::Exact);
    bool committed = false, marked = false;
    ops::UndoList undo;
    try {
        journal.commit();
        committed = true;
        lines.set_order(0);
        for (lines.go_top(); !lines.eof(); lines.skip()) {
            if (lines.deleted() || lines.str("BRJ0_") != record.number) continue;
            undo.deleting(lines, lines.recno());
            lines.delete_record();
        }
        list.go_to(record.recno);
        undo.deleting(list, list.recno());
        list.delete_record();
        lines.commit();
        list.commit();
        undo.commit();
        marked = true;
        journal.marked();
        lines.pack();
        list.pack();
        r.set.close();
        journal.close();
    } catch (const xbase::Error& e) {
        // The marks are made and the journal says so, or they could not be
        // taken back past its commit: the next open finishes the deletion.
        const bool taken_back = !marked && (!committed || undo.undo());
        if (!taken_back)
            return ops::Outcome::failed("DOKUMENT " + text::trim(record.number) +
                                            " JE OBRISAN;brisanje završava sledeće otvaranje arhive;" + dialogs::failure_text(e),
                                        book.list_name);
        // Taken back here before its marks were whole: nothing is left to finish.
        journal.close();
        return ops::Outcome::failed("NIJE OBRISAN DOKUMENT " + record.number + ";" + dialogs::failure_text(e), book.list_name);
    }
    return ops::Outcome::done();
}

bool confirm_and_delete(const ArchiveBook& book, const ArchiveRecord& record, const std::function<void()>& close_list,
                        const std::function<ops::Outcome()>& core, const std::function<void()>& after) {
    if (!tolmirx::DELCFG()) return false;
    if (!tolmir::C__NEDA(book.question + record.number)) return false;
    if (!tolmir::C__SIFRA(1)) return false;
    // The window's own shared open would keep the list from being taken alone.
    if (close_list) close_list();
    if (!ops::show(core())) return false;
    if (after) after();
    return true;
}

void reindex_naming_passed_over(const std::function<bool()>& reindex, const std::string& title) {
    const tables::PassedOver passed;
    (void)reindex();
    if (!passed.tables().empty())
        tables::boxes::passed_over("INDEKSI NISU NAPRAVLJENI ZA SVE TABELE", passed.tables(), title);
}

}  // namespace docs
