#pragma once
// What an operation writing several tables has done so far, step by step, so
// that a failed write can take it back and leave every table as it was: the
// records appended to a table (from a record number on) and the records marked
// as deleted. Each step is recorded before the writes it stands for, and the
// operation forgets the list (commit) once it has passed the point from which
// it finishes rather than undoes. A crash-proof journal records the same steps
// in a file beside the tables, in the same order, and the commit as one more
// step; whoever opens the tables next undoes a journal without the commit.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xbase/workarea.h"

namespace ops {

class UndoList {
public:
    UndoList() = default;
    UndoList(const UndoList&) = delete;
    UndoList& operator=(const UndoList&) = delete;
    // An operation that neither committed nor undid is undone.
    ~UndoList() { undo(); }

    // Before the first append to the table: every record from the next
    // record number on is the operation's.
    void appending(xbase::WorkArea& table);
    // Before the record is marked as deleted.
    void deleting(xbase::WorkArea& table, std::uint32_t recno);
    // Before the record is written over: its fields as stored now are put back.
    void replacing(xbase::WorkArea& table, std::uint32_t recno);

    // Takes every step back, the last first: deleted records are recalled,
    // appended ones marked as deleted again and, in tables held exclusive,
    // packed away. Never throws; false when a step could not be taken back.
    bool undo() noexcept;
    // The operation passed its point of no return: nothing is to be undone.
    void commit() noexcept { steps_.clear(); }
    bool empty() const { return steps_.empty(); }

private:
    struct Step {
        enum class Kind { Appended, Deleted, Replaced } kind;
        xbase::WorkArea* table;
        std::uint32_t recno;  // Appended: the first new record
        std::string stored;   // Replaced: the record's bytes before
    };
    std::vector<Step> steps_;
};

}  // namespace ops
