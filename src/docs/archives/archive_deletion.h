#pragma once
// The deletion of an archived document from its list and lines tables: both
// are held exclusively, with their index files open, before anything changes;
// the document's lines (number compared as stored) and its list record are
// marked, then both tables are packed. A failed write before the packs takes
// every mark back. An archive may hold one more table shared meanwhile and
// refuse the deletion by what it reads there. The deletion runs under an
// operation journal over the two tables, committed before the first mark, so
// that the next deletion from the book finishes one a crash stopped.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "docs/archives/archive_window.h"
#include "docs/requisitions/requisition_common.h"
#include "ops/outcome.h"
#include "platform/xbase/table_set.h"

namespace docs {

// The tables of an archive, bare names in the data folder.
struct ArchiveBook {
    std::string list, lines;
    std::vector<IndexFile> list_indexes, lines_indexes;
    std::string list_name, lines_name;  // in the network message
    std::string question;               // the deletion's question, the number follows
    // The refusal when the record chosen no longer holds the document: the
    // first line (the number follows) and the second.
    std::string not_deleted = "NIJE OBRISAN DOKUMENT ";
    std::string changed = "Arhiva je u međuvremenu promenjena.";
};

// A check before the deletion, with the tables held (the lines, the list on
// the record to delete, the extra table or nullptr): anything but done
// refuses it and nothing changes.
using DeletionCheck =
    std::function<ops::Outcome(xbase::WorkArea& lines, xbase::WorkArea& list, xbase::WorkArea* extra)>;

// Busy (nothing changed) when a table is in use; refused when the record is
// no longer the document chosen (another workstation changed the archive
// meanwhile) or the check says no;
// failed, every change taken back, when a write fails before the packs.
ops::Outcome delete_archived(const ArchiveBook& book, const ArchiveRecord& record,
                             const std::optional<xbase::TableSpec>& extra = std::nullopt,
                             const DeletionCheck& check = {});

// The deletion as the archive's delete button runs it: the deletion
// permission, the question, the confirmation code, then the window's list
// closed and the core run; `after` (an index rebuild) follows a done
// deletion. True when the document was deleted.
bool confirm_and_delete(const ArchiveBook& book, const ArchiveRecord& record, const std::function<void()>& close_list,
                        const std::function<ops::Outcome()>& core, const std::function<void()>& after = {});

// Runs the index rebuild and names the tables it passed over (they were in use).
void reindex_naming_passed_over(const std::function<bool()>& reindex, const std::string& title);

}  // namespace docs
