/*
 * Hands out the content of a Value only as the kind it holds: each accessor asks the variant for
 * its own type and throws through wrong_kind when another is held, so a number is never read as
 * text.
 */
#include "platform/xbase/value.h"

#include "platform/xbase/error.h"

namespace xbase {
namespace {

[[noreturn]] void wrong_kind(const char* wanted) { throw Error("", std::string("type mismatch: the value is not ") + wanted); }

}  // namespace

const std::string& Value::text() const {
    if (const auto* s = std::get_if<std::string>(&v_)) return *s;
    wrong_kind("text");
}

double Value::number() const {
    if (const auto* d = std::get_if<double>(&v_)) return *d;
    wrong_kind("a number");
}

Date Value::date() const {
    if (const auto* d = std::get_if<Date>(&v_)) return *d;
    wrong_kind("a date");
}

bool Value::logical() const {
    if (const auto* b = std::get_if<bool>(&v_)) return *b;
    wrong_kind("a logical");
}

}  // namespace xbase
