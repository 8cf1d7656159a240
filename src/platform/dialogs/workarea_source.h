#pragma once
// A browse over a work area: rows are the records visible in the area's
// controlling order (its filter and the deleted-records setting apply), read
// again on refresh. The area is named by its alias and looked up at each use,
// so a closed area simply shows no rows.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"

namespace xbase {
class WorkArea;
}

namespace dialogs {

class WorkAreaSource : public RowSource {
public:
    explicit WorkAreaSource(std::string alias);

    int row_count() const override { return int(records_.size()); }
    // The row of the area's current record, -1 when it is not among the rows.
    int current_row() const override;
    // Makes the row's record the area's current record.
    void go_to_row(int row) override;
    // Walks the area again (its record stays where it was).
    void refresh() override;

    // The record number of a row, 0 when there is no such row.
    std::uint32_t record_of(int row) const;
    // The area, nullptr when the alias is not open.
    xbase::WorkArea* area() const;

private:
    std::string alias_;                   // the work area's alias
    std::vector<std::uint32_t> records_;  // record numbers in the controlling order
};

// A column showing a field of the row's record (a text field as stored, trailing
// blanks cut; numbers, dates and logicals in their display form). The area's
// current record is the same before and after.
Column field_column(std::shared_ptr<WorkAreaSource> source, const std::string& field, std::string heading,
                    int width);

}  // namespace dialogs
