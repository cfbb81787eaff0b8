// The error kinds of the file engine. Every failure unwinds as one of these, carrying the
// engine's own English message; a lock refusal or an empty field value is an answer, not an error.
#pragma once

#include <stdexcept>
#include <string>

namespace dbf {

// An engine failure: a damaged file, a refused lock, an operation the mode does not allow.
class DbfError : public std::runtime_error {
public:
    explicit DbfError(const std::string& message) : std::runtime_error(message) {}
};

// A write that failed while appending a record; the header and the indexes have been put back.
class DbfWriteError : public DbfError {
public:
    explicit DbfWriteError(const std::string& message) : DbfError(message) {}
};

// A failure of the file itself: missing, unreadable or not writable.
class PagedFileError : public std::runtime_error {
public:
    explicit PagedFileError(const std::string& message) : std::runtime_error(message) {}
};

// The system refused to open the file: another process holds it in a conflicting sharing mode,
// or there is no access. Exclusive access is tried by catching exactly this.
class FileOpenError : public PagedFileError {
public:
    FileOpenError(const std::string& message, bool sharingViolation)
        : PagedFileError(message), m_sharingViolation(sharingViolation) {}
    bool sharingViolation() const { return m_sharingViolation; }

private:
    bool m_sharingViolation;
};

// Ends an operation without a message: a progress handler asked to stop. The program's error
// guard swallows it.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted."; }
};

}  // namespace dbf
