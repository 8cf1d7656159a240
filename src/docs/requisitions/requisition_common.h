#pragma once
// What the documents made from an order share: the session variables of the
// requisition, the goods-issue notes and the material lists; a table handle
// that closes its work area; the material-warehouse code as it may appear in
// a file name; the order's status codes; number comparisons.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docs/base/data_tables.h"
#include "docs/base/record_lock.h"
#include "ops/journal.h"
#include "ops/order_ref.h"
#include "ops/undo.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace docs {

// Session variables of these documents; they keep their last values.
struct DocumentsState {
    std::string Zsta_dok;               // the requisition scratch of the working object
    std::string receptura_fajl;         // the recipe items of the working object
    bool ima_recepture = false;         // the last order line processed had a recipe
    bool izdaj = false;                 // a goods-issue note was stored in the last run
    std::string IMAG, IBRJ0;            // warehouse and note number of the note being made
    std::string ISpi_dok, ISpi_dokB, ISpi_dokD, ISta_dok, ISta_dokB;  // that warehouse's book
    long brojac = 0;                    // records written by the last copy by number
};
DocumentsState& documents_state();

// A table open in a work area of its own, closed when the handle goes.
using TableHandle = xbase::AreaHandle;

// Opens a table of the data folder (bare name) in a new work area with its
// index files in order (the first controls). The status tells a busy or
// missing table; the handle is empty then. Throws xbase::Error for a damaged
// file. The selected work area is restored.
struct Opened {
    TableHandle table;
    xbase::OpenStatus status = xbase::OpenStatus::NotFound;
    explicit operator bool() const { return bool(table); }
};
Opened open_table(const std::string& name, const std::string& alias, xbase::OpenMode mode,
                  const std::vector<IndexFile>& indexes = {});
// The same for a full path (temporary files, caller-given names).
Opened open_path(const std::string& path, const std::string& alias, xbase::OpenMode mode);

// Whether an index file (a full path, found in any case) is there and usable
// as it is: a shared open never builds one, and a program that stopped in an
// index write leaves it unusable.
bool index_usable(const std::string& path);
// Before a shared open of the tables: when one of their index files is not
// usable, rebuild() builds them again (the family's rebuild). False when one
// is unusable still.
bool ensure_indexes(const std::vector<xbase::TableSpec>& tables, const std::function<bool()>& rebuild);

// The two digits of a material-warehouse code: a text of one or two digits
// between blanks ("3", " 3", "03"); nothing for anything else (blank, letters,
// signs, three digits). Every file name built from such a code goes through it.
std::optional<std::string> material_warehouse_code(std::string_view text);
// The box that refuses a code that is not a warehouse code.
void refuse_warehouse_code(std::string_view text);

// The status field with a code of a made document added: unchanged when the
// code occurs in it anywhere; else its trimmed text, "-" and the code, cut to
// 25 characters. With first_alone an empty field takes the code without "-".
std::string with_status_code(std::string_view stat, std::string_view code, bool first_alone = false);
// The title of the box that tells an order's mark was not written.
inline constexpr const char* kMarkNotWritten = "OZNAKA NIJE UPISANA";

// The order list as one of a journal's tables: shared, without its indexes
// (the repair writes the status back only). Nothing when it is not in the
// folder of the journal's first table, where a journal keeps its tables.
std::optional<xbase::TableSpec> order_list_table(const ops::OrderRef& order_list, const xbase::TableSpec& first);

// The order's status mark as a step of the operation that makes its document,
// so that a crash leaves both or neither: the order list's record is locked
// and its status recorded in the journal (as its table `table`) before the
// journal's first write, and the mark is the operation's last write before it
// commits, taken back with it. A record held elsewhere is not marked, which
// not_marked() tells; the operation goes on without it. Without a journal
// table (none, or table < 0) the mark is still written with the operation.
class OrderMarkStep {
public:
    OrderMarkStep(const ops::OrderRef& order_list, std::string_view code, ops::Journal* journal, int table,
                  bool first_alone = false);
    OrderMarkStep(const OrderMarkStep&) = delete;
    OrderMarkStep& operator=(const OrderMarkStep&) = delete;
    // Writes the mark (the record's status before goes on the undo list) and
    // lets the record go. Throws xbase::Error; the undo puts the status back.
    void write(ops::UndoList& undo);
    const std::optional<std::string>& not_marked() const { return not_marked_; }

private:
    const ops::OrderRef& order_list_;
    std::optional<RecordLock> lock_;
    std::string after_;
    bool change_ = false;
    std::optional<std::string> not_marked_;
};

// Replaces the document of a number in its items and list tables (both
// exclusive): write_new appends the new records, then the records stored
// before whose BRJ0_ is_old accepts are marked as deleted and the tables that
// had any are packed. A failed write before the packs takes back everything
// written, leaving both tables as they were, and throws again; once the old
// records are marked the work is finished instead (a failed pack is tried
// once more).
// With a journal (its tables the items, 0, and the list, 1; the old
// document the records whose BRJ0_ matches key, as is_old says) each phase is
// recorded before its writes, so that a crash is settled by the next open;
// when the journal cannot be written as marked, the packs are left to that
// repair and the journal stays.
// After a throw, left_to_finish tells that the journal stays committed: the
// new document is whole and the next open finishes the replacement.
// last, when given, is the replacement's last write before it commits (a mark
// of another table whose steps it puts on the undo list), taken back with the
// new document.
struct ReplaceJournal {
    ops::Journal& journal;
    std::string key;
    ops::KeyMatch match = ops::KeyMatch::Exact;
    bool left_to_finish = false;
};
void replace_document(xbase::WorkArea& items, xbase::WorkArea& list,
                      const std::function<bool(std::string_view stored)>& is_old,
                      const std::function<void()>& write_new, ReplaceJournal* journal = nullptr,
                      const std::function<void(ops::UndoList&)>& last = {});

// Numbers compared with the blanks at both ends removed.
bool same_number(std::string_view a, std::string_view b);

// Copies values into the current record by position (the first n of them;
// positions past the record's fields are dropped). Memo fields take their text.
void put_by_position(xbase::WorkArea& a, const std::vector<xbase::Value>& values, std::size_t n);

// Marks the records from first_recno to the end as deleted (undoing a run's
// appends that failed half way), locking each in a shared open. Never throws.
void drop_appended(xbase::WorkArea& a, std::uint32_t first_recno);

// A value rounded half away from zero to the decimals.
double round_to(double value, int decimals);

}  // namespace docs
