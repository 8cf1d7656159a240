#pragma once
// A browse over a work area, made for tables of a hundred thousand records:
//  - the rows are the record numbers visible in the area's controlling order
//    (record order without one; its filter and the deleted-records setting
//    apply; a source made to hide them leaves records marked as deleted out
//    whatever that setting), kept with a map back from record to row, so the
//    current row is found without a search;
//  - refresh() walks the rows again only when the table or that index has
//    changed since the last walk (the record count, the index header's change
//    counter, root, free list and size, the area or order switched), by this
//    process or another, so that a refresh of an unchanged list costs a few
//    header reads whatever the table's size; a filter or hidden deleted
//    records make every refresh walk the area;
//  - cells are read from the row's record without moving the area (records
//    read are kept until the next refresh), so the current record and the
//    area's position stay as they are.
// The area is looked up by alias at each use: a closed area shows no rows.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/xbase/value.h"

namespace xbase {
class WorkArea;
}

namespace dialogs {

class WorkAreaSource : public RowSource {
public:
    // deleted_hidden: records marked as deleted are no rows (their marks are
    // read in one pass over the table at each walk).
    explicit WorkAreaSource(std::string alias, bool deleted_hidden = false);

    int row_count() const override { return int(records_.size()); }
    // The row of the area's current record; -1 at the end or when it is not a row.
    int current_row() const override;
    // Makes the row's record the area's current record.
    void go_to_row(int row) override;
    // Writes the area's pending change, forgets the records read and walks the
    // rows again when the list has changed (the area's record stays where it was).
    void refresh() override;
    // The rows the last refresh replaced (none when it did not walk).
    std::optional<RowChange> last_change() const override { return change_; }

    // The record number of a row, 0 when there is no such row.
    std::uint32_t record_of(int row) const;
    // The field of the row's record (blank when there is no such row or
    // field); the current record as the program sees it, changes not yet written included.
    xbase::Value value(int row, std::string_view field) const;
    // The area, nullptr when the alias is not open.
    xbase::WorkArea* area() const;
    // How often the rows were walked (for checks of the refresh economy).
    std::uint64_t walks() const { return walks_; }

protected:
    // Whether the rows were read under a filter or with deleted records hidden
    // (every refresh walks them then).
    bool walks_always() const { return seen_.filtered; }
    // Whether the area, its order, its record count and its controlling index
    // are as they were when the rows were walked.
    bool list_unchanged() const { return signature() == seen_; }

private:
    struct Signature {
        int area = 0;                  // work-area number, 0 when closed
        int order = 0;                 // controlling index number
        std::uint32_t count = 0;       // records in the table
        std::string index_state;       // first bytes and size of the controlling index file
        bool filtered = false;         // a filter or hidden deleted records: always walk
        bool operator==(const Signature&) const = default;
    };
    Signature signature() const;
    void walk();
    const std::string* record_bytes(std::uint32_t recno) const;

    std::string alias_;                    // the work area's alias
    bool deleted_hidden_ = false;          // records marked as deleted are no rows
    std::vector<std::uint32_t> records_;   // record numbers, row by row
    std::vector<int> row_of_;              // record number -> row, -1 for none
    Signature seen_;                       // the state the rows were walked in
    std::optional<RowChange> change_;      // what the last refresh did to the rows
    std::uint64_t walks_ = 0;              // walks so far
    mutable std::unordered_map<std::uint32_t, std::string> bytes_;  // records read since the last refresh
};

// A column showing a field of the row's record (a text field as stored, trailing
// blanks cut; a number with its field's decimals, aligned right; dates and
// logicals in their display form). The area's
// current record is the same before and after.
Column field_column(std::shared_ptr<WorkAreaSource> source, const std::string& field, std::string heading,
                    int width);

}  // namespace dialogs
