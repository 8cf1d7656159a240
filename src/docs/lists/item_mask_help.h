#pragma once
// Help of the sibling programs' item forms (item masks): the general help of
// the form and the help of one field, chosen by a key that names the field
// and, for some keys, by the document kind. Both only show text.
#include <optional>
#include <string>
#include <vector>

namespace docs {

// One field help: the window title and the lines of its text (the heading,
// a blank line, the body).
struct FieldHelp {
    std::string title;
    std::vector<std::string> lines;
};

// The help of a field key for a kind (REFERAT), the first row whose key the
// text begins with and whose kinds take this one; nothing when none does.
std::optional<FieldHelp> field_help(const std::string& key, const std::string& kind);

// The lines of the general help for the program of that name.
std::vector<std::string> item_form_help(const std::string& program);

// Shows the general help of the item form under "S T A V K A  D O K U M E N T A"
// for the running program.
void HELPKARTICA();
// Shows the field's help for REFERAT; 0 when one was shown, nothing when the
// key (with the kind) has none.
std::optional<int> HELP_D_MASKA(const std::string& cField);

}  // namespace docs
