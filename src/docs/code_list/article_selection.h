#pragma once
// The filtered selection list: an object's article register opened a second
// time (QLISTA, record order, a live filter) narrowed to the articles whose
// name, link mark or supplier code contains a text; the article taken is then
// found in the caller's work area.
#include <optional>
#include <string>

namespace docs {

inline constexpr const char* kSelectByName = "DEONAZIVA";
inline constexpr const char* kSelectByLink = "OZNAKAVEZE";
inline constexpr const char* kSelectBySupplier = "SIFRADOBAVLJACA";

// The field a mode searches and the description line it shows (no field for
// an unknown mode: every article is listed under "Opis selekcije").
struct SelectionMode {
    const char* field;  // nullptr: no filter
    const char* description;
};
SelectionMode selection_mode(const std::string& mode);
// Whether a field's stored text contains the searched text (case counts; the
// empty text occurs nowhere).
bool selection_matches(const std::string& field_text, const std::string& searched);

// The list. An empty file name lists the working object's register (S_DBF,
// MAG shown); otherwise that file with the object code shown. Returns the code
// taken ("" when the user left, the blank code of the empty row), nothing when
// the register cannot be opened. The caller's selected area is selected again
// and stands on the article taken, or where it stood when nothing was taken.
std::optional<std::string> SELEKCIJA_SPISAK(const std::string& selekcija = "A", const std::string& mode = kSelectByName,
                                            const std::string& file = "", const std::string& object_code = "");

}  // namespace docs
