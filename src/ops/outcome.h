#pragma once
// What an operation's core gives back to the routine under the system's name,
// which shows it once every table of the operation is closed: done (with the
// closing message, if any), a busy table by its name, refused (a check said
// no, with the message the user is to read, or none when the user declined)
// or failed (a write or a damaged file, with its message).
#include <string>

#include "platform/xbase/table_set.h"

namespace ops {

class [[nodiscard]] Outcome {
public:
    enum class Kind { Done, Busy, Refused, Failed };

    // Texts take the maker's box form: lines joined by ";", a title and a style.
    static Outcome done(std::string message = {}, std::string title = {}, std::string style = {});
    static Outcome busy(std::string table);
    static Outcome refused(std::string message = {}, std::string title = {}, std::string style = {});
    static Outcome failed(std::string message, std::string title = {}, std::string style = {});
    // A set that did not open: the network message naming its table, which
    // the documents give for a table that cannot be opened (busy or missing);
    // failed with the cause when there is no right to write it or its disk is
    // read-only.
    static Outcome of(const xbase::SetResult& unopened);

    Kind kind() const { return kind_; }
    bool ok() const { return kind_ == Kind::Done; }
    // Busy: the table's name; otherwise the message (empty: nothing to show).
    const std::string& message() const { return message_; }
    const std::string& title() const { return title_; }
    const std::string& style() const { return style_; }

private:
    Outcome(Kind kind, std::string message, std::string title, std::string style)
        : kind_(kind), message_(std::move(message)), title_(std::move(title)), style_(std::move(style)) {}

    Kind kind_;
    std::string message_, title_, style_;
};

// Shows an outcome through the maker's boxes: the network message naming the
// table for busy, the error box for refused and failed, the message box for
// done; nothing where the message is empty. Returns ok().
bool show(const Outcome& outcome);

}  // namespace ops
