#pragma once
// Errors of the table engine. A damaged or unreadable file, a failed write or a
// value that does not fit its field is thrown as xbase::Error, naming the file;
// lock conflicts are results, not exceptions. A write to a record that is not
// locked is a LockError: in a shared open that is a lock another user won. A
// write the full disk refused is a DiskFullError; one refused for want of the
// right to write, a NoWriteRightError; one on a read-only disk, a
// ReadOnlyDiskError.
#include <exception>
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

class LockError : public Error {
public:
    using Error::Error;
};

// A write refused because the disk (or the user's quota) is full.
class DiskFullError : public Error {
public:
    using Error::Error;
};

// A write or a new file refused because the user has no right to write there.
class NoWriteRightError : public Error {
public:
    using Error::Error;
};

// A write or a new file refused because the disk is mounted read-only.
class ReadOnlyDiskError : public Error {
public:
    using Error::Error;
};

// The first of the errors of several steps that each go on after a failure,
// kept as thrown: a full disk or a lock stays one for the box that tells it.
class FirstError {
public:
    // Called in a catch block: keeps the exception being handled unless one is kept.
    void keep() noexcept {
        if (!first_) first_ = std::current_exception();
    }
    explicit operator bool() const { return bool(first_); }
    // Throws the kept error, if any.
    void rethrow() const {
        if (first_) std::rethrow_exception(first_);
    }

private:
    std::exception_ptr first_;
};

}  // namespace xbase
