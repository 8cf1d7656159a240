#pragma once
// Every box, wait box and program end of the table definitions, in one place,
// with the texts as the program shows them. Each goes through the base
// library's routine of the same job.
#include <string>
#include <vector>

namespace tables::boxes {

// "Create: " + file, after a table was created.
void created(const std::string& file);
// "Promenjena struktura za: " + file, title "OK", after a conversion.
void converted(const std::string& file);
// "Neuspela promena strukture za: " + file, title "STOP"; with disk_full a
// second line tells that the disk has no room left for the new copy.
void conversion_failed(const std::string& file, bool disk_full = false);
// The network-busy message "Neuspela kontrola strukture za: " + file.
void check_failed(const std::string& file);
// The stop note "GREŠKA PROGRAMERA" (a table routine called without a file name).
void programmer_error();
// Family index rebuild failed: closes the wait box, then the error box with
// text + CR, title "INDEKSIRANJE NO".
void indexing_failed(const std::string& text);

// The error box of a whole-database operation that passed over tables another
// user held: the heading (what was not done), the tables one a line, and that
// it is to be run again once every user has left the program.
void passed_over(const std::string& heading, const std::vector<std::string>& files, const std::string& title);

// Wait box naming the file while a conversion copies its records.
void wait_open(const std::string& file);
void wait_close();

// "OŠTEĆEN JE FAJL " + file + ";RESTARTUJ PROGRAM", title "STOP", then the end
// of the program.
[[noreturn]] void damaged_and_quit(const std::string& file);
// The network-busy message naming the file, then the end of the program.
[[noreturn]] void busy_and_quit(const std::string& file);

}  // namespace tables::boxes
