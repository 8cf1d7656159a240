#include "platform/report/fonts.h"

#include <cstdlib>

#include "platform/text/text.h"

namespace report {
namespace {

struct Fallback {
    const char* face;  // upper case
    const char* use;
};

constexpr Fallback kFallbacks[] = {
    {"CONSOLAS", "DejaVu Sans Mono"},
    {"LUCIDA CONSOLE", "DejaVu Sans Mono"},
    {"ARCHIVO NARROW", "Liberation Sans Narrow"},
    {"ARIAL NARROW", "Liberation Sans Narrow"},
    // Calibri is narrower than Arial: its layouts leave no room for a wider face.
    {"CALIBRI", "Liberation Sans Narrow"},
    {"VERDANA", "DejaVu Sans"},
    {"COURIER", "Liberation Mono"},
    {"COURIER NEW", "Liberation Mono"},
    {"ARIAL", "Liberation Sans"},
    {"TIMES NEW ROMAN", "Liberation Serif"},
};

// Removes a trailing style word (case-blind); true when it was there.
bool strip_suffix(std::string& face, const char* word) {
    const std::string up = text::upper(face);
    const std::string w = std::string(" ") + word;
    if (up.size() > w.size() && up.compare(up.size() - w.size(), w.size(), w) == 0) {
        face.erase(face.size() - w.size());
        return true;
    }
    return false;
}

}  // namespace

FontSpec parse_font(const std::string& description) {
    FontSpec f;
    std::string rest = text::trim(description);
    const std::size_t dot = rest.find('.');
    if (dot != std::string::npos && dot > 0) {
        const std::string num = rest.substr(0, dot);
        char* end = nullptr;
        const double size = std::strtod(num.c_str(), &end);
        if (end && *end == '\0' && size > 0) {
            f.size = size;
            rest = rest.substr(dot + 1);
        }
    }
    rest = text::trim(rest);
    for (bool again = true; again;) {
        again = false;
        if (strip_suffix(rest, "BOLD")) f.bold = again = true;
        if (strip_suffix(rest, "ITALIC")) f.italic = again = true;
    }
    f.face = text::trim(rest);
    return f;
}

std::string fallback_face(const std::string& face) {
    const std::string up = text::upper(text::trim(face));
    for (const auto& fb : kFallbacks) {
        if (up == fb.face) return fb.use;
    }
    return face;
}

bool is_monospace_face(const std::string& face) {
    const std::string up = text::upper(fallback_face(face));
    return up.find("MONO") != std::string::npos || up.find("COURIER") != std::string::npos;
}

}  // namespace report
