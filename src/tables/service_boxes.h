#pragma once
// The boxes of the database service console, its whole-database operations,
// its listings and the family windows, with the texts as the program shows
// them. The explanation and closing boxes are the run time's message box: a
// text of lines each followed by CR LF, a title, Yes and No or OK alone.
#include <optional>
#include <string>
#include <vector>

#include "tables/warehouse_prompt.h"

namespace tables::boxes {

// Lines joined, each followed by CR LF (so the text ends with CR LF).
std::string crlf_text(const std::vector<std::string>& lines);

// The run time's box with Yes and No over a CR LF text; true for Yes.
bool confirm(const std::string& text, const std::string& title);
// The run time's box with OK alone over a CR LF (or CR) text.
void notice(const std::string& text, const std::string& title);

// The whole-database operations' explanations (boxes A to D), and the one of
// an emptying run (every table created anew, empty).
enum class Explanation { Create, Update, Delete, Index, Empty };
std::string explanation_title(Explanation e);
std::vector<std::string> explanation_lines(Explanation e);
// The box with Yes and No; true for Yes.
bool explain(Explanation e);

// "OPERATION CANCELED", title "OK".
void operation_canceled();
// "OPERATION COMPLETED", title "OK " + the seconds as text (absent: "OK ").
void operation_completed(std::optional<double> seconds);
// The seconds as the completion box's title writes them.
std::string seconds_text(double seconds);

// The family windows' explanations, the same for every family.
enum class FamilyOperation { Create, Update, Delete, Index };
std::string family_title(FamilyOperation op);
std::vector<std::string> family_lines(FamilyOperation op);
bool explain_family(FamilyOperation op);
// "OPERATION IS DONE", title "OK".
void operation_done();
// The production lists' button 4: "LISTE nemaju indekse i NTX fajlove", title "OK".
void lists_have_no_indexes();

// The network message naming the table another program holds.
void table_busy(const std::string& file);

// The console's top button: what the production database is, for MAG and OBJEKATIME.
void console_warehouse(const std::string& mag, const std::string& objekatime);
// The four boxes Alt+A to Alt+D show before their operation.
void no_message(const std::string& text);

// Why the warehouse-code prompt refused the entry (warehouse_prompt.h).
void warehouse_refused(WarehouseCheck why, const std::string& entry);

// MAG is not a two-digit warehouse code: nothing is named from it.
void bad_warehouse_code(const std::string& mag);

}  // namespace tables::boxes
