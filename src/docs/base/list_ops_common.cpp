/*
 * Converts dates and document numbers between their stored and displayed forms, and opens tables
 * by bare name. dmy and parse_dmy are counterparts: the empty form one produces is read back by
 * the other as the empty date.
 */
#include "docs/base/list_ops_common.h"

#include <chrono>
#include <cstdio>

#include "platform/os/system.h"
#include "platform/text/text.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {

xbase::Date today_date() {
    return xbase::Date{os::local_today()};
}

std::string dmy(const xbase::Date& d) {
    if (!d.ok()) return "  .  .    ";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
    return buf;
}

std::optional<xbase::Date> parse_dmy(const std::string& text) {
    const std::string t = text::trim(text);
    if (t.empty() || t == ".  ." || t.find_first_not_of(". ") == std::string::npos) return xbase::empty_date();
    unsigned d = 0, m = 0;
    int y = 0;
    char tail = 0;
    // The trailing %c catches leftovers: "5.3.2024x" converts four items, not three, and is
    // refused.
    if (std::sscanf(t.c_str(), "%u.%u.%d%c", &d, &m, &y, &tail) != 3) return std::nullopt;
    // Two-digit years land in this century: 24 becomes 2024 and 99 becomes 2099.
    if (y < 100) y += 2000;
    const xbase::Date date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    if (!date.ok()) return std::nullopt;
    return date;
}

std::string document_number(int sequence) {
    char digits[16];
    // Four digits is a minimum: 12 gives "0012", while 12345 keeps all five.
    std::snprintf(digits, sizeof digits, "%04d", sequence);
    return session::session().slova + session::session().object.MAG + "-" + digits;
}

xbase::UseResult open_document_table(const std::string& name, const std::string& alias, xbase::OpenMode mode,
                                     const std::vector<std::string>& indexes) {
    xbase::UseOptions o;
    o.mode = mode;
    for (const std::string& i : indexes) o.indexes.push_back(tables::data_path(i));
    return xbase::use(tables::data_path(name), alias, o);
}

}  // namespace docs
