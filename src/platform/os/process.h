#pragma once
// Starting the package's programs as separate processes, from an argument
// vector and never through a shell.
#include <string>
#include <vector>

namespace os {

struct RunResult {
    bool started = false;   // the program was found and began running
    int exit_status = -1;   // its exit code when waited for and it exited normally
    std::string error;      // why it did not start (empty when it did)
};

// The program file of that name in the program folder: the exact name, a name
// differing only in case, or the name without a Windows ".EXE" ending. Only a
// bare file name is accepted: a name holding a folder part is refused, so that
// a setting or argument cannot point the start at another place.
std::string find_program(const std::string& name);

// Starts the program at path with the arguments (each passed as it is, blanks
// and quotes included). With wait, returns when it has ended, with its exit
// status; without, returns at once and the program goes on on its own.
RunResult run(const std::string& path, const std::vector<std::string>& args, bool wait);

// Replaces the running process by the program at path with the arguments
// (execv: the same process, its id kept, no shell; descriptors opened
// close-on-exec, and so every lock held through them, are gone). Returns only
// when the replacement failed, with the reason.
std::string replace_process(const std::string& path, const std::vector<std::string>& args);

// find_program, then run; a program that is not there is reported in error.
RunResult run_program(const std::string& name, const std::vector<std::string>& args, bool wait);

// A system tool of that bare name in the folders of the search path (PATH),
// as the shell would find it; empty when none is there or the name holds a
// folder part.
std::string find_tool(const std::string& name);

struct CaptureResult {
    RunResult run;       // whether it started and how it ended
    std::string output;  // what it wrote to its standard output
};

// Starts the program at path with the arguments, waits for it and gives what
// it wrote to its standard output. It reads nothing (standard input is
// /dev/null) and its error output is dropped.
CaptureResult capture(const std::string& path, const std::vector<std::string>& args);

}  // namespace os
