#pragma once
// The service console's views of a warehouse's production database files and
// its two operations on the files themselves: the file listing (each file of
// the file list with its size and date), the content listing (what the
// database serves and the content list, with counts by kind), the check that
// every file exists, and the deletion of every file. Listings are text
// listings (text_listing.h). Files are looked up in the data folder by the
// names of the file list alone.
#include <string>
#include <vector>

namespace tables {

// The file listing's lines for the code: sizes and dates read from the data
// folder, today's date for a missing file.
std::vector<std::string> files_listing(const std::string& code, const std::string& objekatime,
                                       const std::string& folder, const std::string& today);
// The content listing's lines for the code (the disk is not looked at).
std::vector<std::string> content_listing(const std::string& code, const std::string& objekatime,
                                         const std::string& today);
// The names of the file list of the code that no file of the data folder carries, in list order.
std::vector<std::string> missing_files(const std::string& code);
// The missing-files list's lines.
std::vector<std::string> missing_listing(const std::vector<std::string>& missing, const std::string& objekatime);

// Deletes every file of the code's file list. The shared lists lose only the
// code's records and go only when no other warehouse's are left. Nothing is
// deleted while a table of the list is held elsewhere (its name is given
// back). Returns the files that could not be deleted (or the busy table).
struct FilesDeletion {
    bool busy = false;               // a table was held elsewhere: nothing deleted
    std::vector<std::string> left;   // the busy table, or the files still there
};
FilesDeletion delete_database_files(const std::string& code);

// Today as the listings write dates ("dd.mm.yyyy", or "dd.mm.yy" without the century).
std::string today_text();

// Writes and shows the file listing for the code.
void DATABASE_FILES_TO_TXTFILE(const std::string& code);
// Writes and shows the content listing for the code.
void DATABASE_CONTENT_TO_TXTFILE(const std::string& code);
// Deletes every file of MAG's file list: the deletion permission, the
// confirmation code and the warning question first; the closing message
// "FAJLOVI BAZE PODATAKA ZA OBJEKAT <MAG> OBRISANI SA HDD" only when every
// file went, else a box naming what is left. A table held elsewhere: the
// network message and nothing deleted.
void DATABASE_PROIZVODNJA_DELETEFILE();
// True when every file of MAG's file list exists. With messages, a box says
// so or counts the missing files; with the list switch as well, the missing
// files are listed (STAMPAJ).
bool DATABASE_PROIZVODNJA_IFFILE(bool messages = false, bool list = false);
// Writes and shows the missing-files list.
void STAMPAJ(const std::vector<std::string>& missing);

}  // namespace tables
