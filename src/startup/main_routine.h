#pragma once
// The main routine: the user, the database-server session around the start-up
// driver, and the restart loop of the program.
#include <string>
#include <vector>

namespace startup {

// How one run of MAIN ended.
enum class RunEnd {
    Quit,     // a start-up step refused: the program ends at once
    Ended,    // the main window closed: the program ends after its exit step
    Restart,  // the main window asked for the whole start-up again in this process
};

// One run of the start-up: declares cUser, asks the session library for the
// server drive and the database address (switch-over included), opens the
// server session in server mode, runs GLAVNI_MENI with the arguments (up to
// four; absent ones are absent, not empty), and closes the session again.
// When the database address cannot be reached (or, in server mode, the server
// access check or the session open fails) it says so and returns Quit.
RunEnd MAIN(const std::vector<std::string>& args);

// Makes the per-user temporary folder; when it cannot be made or written, an
// error box names it and the answer is false (the program then ends).
bool temp_folder_ready();

// The program: the temporary folder, APPSYS and DBESYS once, then MAIN again and again while it asks
// for an in-process restart (the later runs with PAR_IZMENA and PAR_TIP), then
// the exit step. The process's exit status.
int run_program(const std::vector<std::string>& args);

}  // namespace startup
