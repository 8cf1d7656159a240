#pragma once
// Texts made of lines the way the program's boxes, help texts and files hold
// them: lines broken by CR LF.
#include <initializer_list>
#include <string>
#include <string_view>

namespace text {

// The lines with CR LF between them ("a\r\nb"; the empty text for none).
template <class Lines>
std::string join_crlf(const Lines& lines) {
    std::string out;
    bool first = true;
    for (const auto& line : lines) {
        if (!first) out += "\r\n";
        out += std::string_view(line);
        first = false;
    }
    return out;
}
inline std::string join_crlf(std::initializer_list<std::string_view> lines) {
    return join_crlf<std::initializer_list<std::string_view>>(lines);
}

// Each line followed by CR LF ("a\r\nb\r\n"; the empty text for none).
template <class Lines>
std::string crlf_lines(const Lines& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += std::string_view(line);
        out += "\r\n";
    }
    return out;
}
inline std::string crlf_lines(std::initializer_list<std::string_view> lines) {
    return crlf_lines<std::initializer_list<std::string_view>>(lines);
}

}  // namespace text
