#pragma once
// The start-up driver: document kind, firm-objects check, working object, the
// database question and steps, the offer tables, the user's working objects,
// the language, then the main window.
#include <functional>
#include <string>
#include <vector>

namespace startup {

// How the start-up driver ended.
enum class StartEnd {
    Closed,   // the main window has closed (session().YRESTART asks for a restart)
    Refused,  // a step refused (its box or stop note shown): the program must end now
};

// Runs the start-up with up to four arguments (the first two are used: may the
// working object change, "T" when absent; an object type, two blanks when
// absent). With no working object (MAG "**") no database question is asked and
// no table step runs. The one-shot update flag is read only after the database
// question and consumed only by a completed update. The table steps run under
// the TableCreationLock of the data folder: a start that finds another
// workstation making the tables waits behind the wait box, and one that then
// finds the order list made asks no database question.
StartEnd GLAVNI_MENI(const std::vector<std::string>& args);

// The customer-order list table of the working object, "CS_" + MAG + ".DBF".
std::string list_table_name();

// The yes/no question before the database of a working object is created
// ("FORMIRANJE BAZE PODATAKA PROGRAMA"); true for yes.
bool ask_create_database();

namespace testing {
// Replaces the main window (empty: MAIN_MENI). Flow tests run the start-up up
// to the window this way.
void set_main_window(std::function<void()> window);
}  // namespace testing

}  // namespace startup
