#pragma once
// The order browse of the order list window: its rows (the records of the list
// table in its controlling order), its sixteen columns, the colour rules, the
// status display and the mark toggle.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/xbase/value.h"

namespace xbase {
class WorkArea;
}

namespace orders {

// The order list's rows: the platform's browse over the list table, its
// records marked as deleted left out (an append a failed write or a repair
// took back is no order), and the idle check for other users' changes the
// window's timer runs.
class OrderRowSource : public dialogs::WorkAreaSource {
public:
    explicit OrderRowSource(std::string alias);

    // The list's records not marked as deleted, for the window's title;
    // counted again only when the table file changed (or was written within
    // a second of the last count).
    std::uint32_t live_count();

    void refresh() override;
    // The idle check: compares the record count, the controlling index's
    // change counter and the table file's last write with what the rows were
    // read in. Nothing changed (and the last write lies more than a second
    // before that reading): false, and nothing is read or forgotten.
    // Otherwise the rows are brought up to date as by refresh() and true says
    // the window must be redrawn. The area's current record stays as it is.
    bool poll();

private:
    // Last write and size of the table file: any other program's change of a
    // record shows here, also one that leaves every key as it was.
    std::string data_state() const;

    std::string seen_data_;    // the table file's state when last refreshed
    std::int64_t read_at_ = 0; // when that was (seconds)
    std::string counted_data_;    // the table file's state at the last live count
    std::int64_t counted_at_ = 0; // when that was (seconds)
    std::uint32_t counted_records_ = 0;
    std::uint32_t live_ = 0;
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
