#include "orders/item_common.h"

#include <chrono>

#include "platform/text/text.h"
#include "platform/xbase/workarea.h"

namespace orders {

xbase::Date today() {
    return xbase::Date{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

bool empty_date(xbase::Date d) { return !d.ok(); }

std::string trimmed(const xbase::WorkArea& a, const char* field) { return text::trim(a.str(field)); }

std::string padded_help(const std::vector<std::string>& lines, std::size_t width, std::size_t first_width) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t w = i == 0 ? first_width : width;
        out += text::length(lines[i]) >= w ? lines[i] : text::pad_right(lines[i], w);
        out += ';';
    }
    return out;
}

}  // namespace orders
