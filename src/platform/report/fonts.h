#pragma once
// Fonts as the windows and printouts name them ("10.Archivo Narrow",
// "14.Verdana Bold"), and the one table of faces that stand in for Windows
// faces Debian does not ship.
#include <string>

namespace report {

struct FontSpec {
    double size = 10;    // points
    std::string face;    // the face as named, without style words
    bool bold = false;
    bool italic = false;
};

// Parses "<size>.<face>[ Bold][ Italic]". A text without a size gives size 10.
FontSpec parse_font(const std::string& description);

// The installed face to use for a named face: Consolas and Lucida Console ->
// DejaVu Sans Mono, Archivo Narrow and Arial Narrow -> Liberation Sans Narrow,
// Verdana -> DejaVu Sans, Courier (New) -> Liberation Mono, Arial -> Liberation
// Sans, Times New Roman -> Liberation Serif; any other face is kept.
std::string fallback_face(const std::string& face);

// True for faces whose characters all have one width (text printouts need it).
bool is_monospace_face(const std::string& face);

}  // namespace report
