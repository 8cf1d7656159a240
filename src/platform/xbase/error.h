#pragma once
// Errors of the table engine. A damaged or unreadable file, a failed write or a
// value that does not fit its field is thrown as xbase::Error, naming the file;
// lock conflicts are results, not exceptions.
#include <stdexcept>
#include <string>

namespace xbase {

class Error : public std::runtime_error {
public:
    Error(const std::string& path, const std::string& what)
        : std::runtime_error(path.empty() ? what : path + ": " + what), path_(path) {}

    // The file the error is about (may be empty).
    const std::string& path() const { return path_; }

private:
    std::string path_;  // file named in the message
};

}  // namespace xbase
