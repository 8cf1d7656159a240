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
#include <map>
#include <memory>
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

    // Before the first append to the table: the records appended from here
    // on are the operation's. In a shared table, where other programs append
    // too, those are the records this process writes there from the next
    // record number on (watched until the list is done with).
    void appending(xbase::WorkArea& table);
    // Before the record is marked as deleted.
    void deleting(xbase::WorkArea& table, std::uint32_t recno);
    // Before the record is written over: its fields as stored now are put back.
    void replacing(xbase::WorkArea& table, std::uint32_t recno);

    // Takes every step back, the last first: deleted records are recalled,
    // appended ones marked as deleted again and, in tables held exclusive,
    // packed away. An appended record of a shared table goes only while it
    // holds what this process wrote into it (a field left blank counts); one
    // another program wrote over since is left. Never throws; false when a
    // step could not be taken back.
    bool undo() noexcept;
    // The operation passed its point of no return: nothing is to be undone.
    void commit() noexcept;
    bool empty() const { return steps_.empty(); }

private:
    // Appended to a shared table: every version of each record written there.
    using Written = std::map<std::uint32_t, std::vector<std::string>>;
    struct Step {
        enum class Kind { Appended, Deleted, Replaced } kind;
        xbase::WorkArea* table;
        std::uint32_t recno;  // Appended: the first new record
        std::string stored;   // Replaced: the record's bytes before
        std::shared_ptr<Written> written = nullptr;
        int watch = 0;        // the write watch that fills written
    };
    void forget() noexcept;
    std::vector<Step> steps_;
};

}  // namespace ops
