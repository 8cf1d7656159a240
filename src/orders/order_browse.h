#pragma once
// The order browse of the order list window: its rows (the records of the list
// table in its controlling order), its sixteen columns, the colour rules, the
// status display and the mark toggle.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/xbase/value.h"

namespace xbase {
class WorkArea;
}

namespace orders {

// Rows of a work area in its controlling order, read for browsing tens of
// thousands of records:
//  - the rows are the record numbers in the order of the controlling index
//    (record order without one), walked again by refresh() only when the table
//    or that index has changed since the last walk (records appended, keys
//    changed or the order switched, by this process or another), so a refresh
//    of an unchanged list costs a few header reads;
//  - a filter or hidden deleted records make every refresh walk the area;
//  - fields are read from the row's record without moving the area, so the
//    current record and the area's position stay as they are.
// The area is looked up by alias at each use: a closed area shows no rows.
class OrderRowSource : public dialogs::RowSource {
public:
    explicit OrderRowSource(std::string alias);

    int row_count() const override { return int(records_.size()); }
    // The row of the area's current record; -1 at the end or when it is not a row.
    int current_row() const override;
    // Makes the row's record the area's current record.
    void go_to_row(int row) override;
    void refresh() override;
    // The idle check: compares the record count, the controlling index's
    // change counter and the table file's last write with what the rows were
    // read in. Nothing changed (and the last write lies more than a second
    // before that reading): false, and nothing is read or forgotten.
    // Otherwise the rows are brought up to date as by refresh() and true says
    // the window must be redrawn. The area's current record stays as it is.
    bool poll();

    // The record number of a row, 0 when there is no such row.
    std::uint32_t record_of(int row) const;
    // The field of the row's record (blank when there is no such row or field).
    xbase::Value value(int row, const std::string& field) const;
    // The area, nullptr when the alias is not open.
    xbase::WorkArea* area() const;
    // How often the rows were walked (for checks of the refresh economy).
    std::uint64_t walks() const { return walks_; }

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
    // Last write and size of the table file: any other program's change of a
    // record shows here, also one that leaves every key as it was.
    std::string data_state() const;
    void walk();
    const std::string* record_bytes(std::uint32_t recno) const;

    std::string alias_;                                  // the work area's alias
    std::vector<std::uint32_t> records_;                 // record numbers, row by row
    std::unordered_map<std::uint32_t, int> row_of_;      // record number -> row
    Signature seen_;                                     // the state the rows were walked in
    std::string seen_data_;                              // the table file's state when last refreshed
    std::int64_t read_at_ = 0;                           // when that was (seconds)
    bool walked_ = false;                                // rows walked at least once
    std::uint64_t walks_ = 0;                            // walks so far
    mutable std::unordered_map<std::uint32_t, std::string> bytes_;  // records read since the last refresh
};

// Colour pair of the blue rows (text 1 on background 0 of the palette).
dialogs::CellColors ABOJAX();
// The mark column's rule: no colours of its own.
std::optional<dialogs::CellColors> ABOJAY();
// The status text as shown in its column: unchanged.
std::string STATUSI(const std::string& status);
// Marks the current order of the selected work area ("a" into FLAG_), or clears
// the mark when FLAG_ holds anything; under a record lock taken and released
// here. A refused lock changes nothing and shows nothing.
void SPISAK_OZNAKA_FLAG();

// A money amount divided by the rate and rounded to 2 decimals, in the picture
// "999,999,999,999.99" (18 characters, right-aligned; asterisks when it does not fit).
std::string list_money_text(double amount, double rate);
// A date as the window shows it, "dd.mm.yyyy"; blanks for the empty date.
std::string list_date_text(xbase::Date d);

// The sixteen columns of the order browse over the source.
std::vector<dialogs::Column> order_columns(const std::shared_ptr<OrderRowSource>& source);
// The message of a column (1-based), the Serbian text, CR LF and the English
// text; empty for column 16. The money columns state the rate given.
std::string column_message(int column, double rate);

}  // namespace orders
