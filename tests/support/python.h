#pragma once
// Runs Debian's python3 for the tests that check our files with independent
// readers (python3-dbfread, python3-dbf). Started from an argument vector, never
// through a shell. A missing python is a test failure, not a skip: CI installs it.
#include <string>
#include <vector>

namespace testsupport {

struct PyResult {
    int status = -1;     // exit status, -1 when python could not be run
    std::string output;  // stdout and stderr together
};

PyResult run_python(const std::string& script, const std::vector<std::string>& args);

}  // namespace testsupport
