#pragma once
// The window of an archive of stored documents: a three-line header (title,
// firm, active working object or the archive's own line), a browse of the
// archive's list table, a toolbar of preview, print, delete, number search,
// date search (or two buttons of the archive's own in their place, the
// searches then on their keys alone), help and exit and a message area. What
// the buttons do, the list and its columns are the archive's own; the window
// opens the list, builds a temporary number index when it can have the table
// alone, and opens itself again after a deletion.
#include <functional>
#include <string>
#include <vector>

namespace xbase {
class WorkArea;
}

namespace docs {

inline constexpr const char* kArchiveAlias = "xSPISAK";
inline constexpr const char* kArchiveBrowseId = "oBrowse";

// A browse column over a field of the list.
struct ArchiveColumn {
    std::string heading;  // ";" breaks it into two lines
    std::string field;
    int width = 0;        // characters; 0: the picture's or the field's width
    std::string picture;  // numbers only; empty: the field as it shows itself
    double divisor = 1;   // a number shown divided by it (rounded to 2 decimals) when above 1
    std::string message;
};

// The record the delete button stands on.
struct ArchiveRecord {
    std::string number;  // BRJ0_ as stored
    unsigned recno = 0;
};

// A toolbar button of the archive's own, standing where "Broj" and "Datum" stand.
struct ArchiveButton {
    std::string id;
    std::string caption;  // ";" breaks it into two lines
    std::string message;
    int key = 0;          // 0: the button alone starts it
    std::function<void()> action;  // on the list's current record; the window is refreshed after it
};

struct ArchiveWindow {
    std::string title;         // the window's title
    std::string heading;       // the first header line
    std::function<std::string()> line3;  // the third header line; empty: the active working object
    std::string list_file;     // the list table, a bare name in the data folder
    // The lines table, a bare name: what a crash left of an operation over it
    // and the list (a deletion, a store) is settled when the window opens.
    std::string lines_file;
    std::string busy_name;     // the network message's name when the list cannot be opened
    std::string index_stem = "it";  // the temporary number index's name stem
    std::string index_key = "BRJ0_";
    double width = 60;         // of the browse, the toolbar and the message area
    std::vector<ArchiveColumn> columns;
    std::vector<ArchiveButton> own_buttons;  // none: "Broj" and "Datum"
    // Preview ("PREGLED") and print ("STAMPA") of the list's current record;
    // without it the window has no such buttons.
    std::function<void(const std::string& action)> print;
    // The deletion of the record: close_list() closes the window's open list
    // before tables are taken exclusively. The window opens again afterwards,
    // whatever came of it.
    std::function<void(const ArchiveRecord& record, const std::function<void()>& close_list)> remove;
    // The searches move the list (the window's open list); the help changes nothing.
    std::function<void(xbase::WorkArea& list)> by_number, by_date;
    std::function<void()> help;
    std::string date_message = "Traži po datumu dokumenta [F3]";
};

// How one window ended.
enum class ArchiveEnd { Closed, Deleted, NotOpened };

// Settles what a crash left over the list and the lines, as the window's
// open does; a table another user holds leaves its journal for later.
void settle_archive(const ArchiveWindow& archive);

// Opens the list and runs one window: closed by Exit, by a deletion (started,
// whatever came of it), or not opened (after the network message). The list
// is closed when it returns and the caller's selected work area is selected
// again.
ArchiveEnd run_archive_window(const ArchiveWindow& archive);

// Opens the list and runs the window until it is closed other than by a
// deletion; each deletion ends the window and opens a new one over the list
// as it is then. False when the list cannot be opened (after the network
// message). The caller's selected work area is selected again.
bool run_archive(const ArchiveWindow& archive);

}  // namespace docs
