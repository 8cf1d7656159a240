#pragma once
// The option group of a page whose picks run the listed choices' writes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/choices.h"
#include "settings/page.h"

namespace settings {

inline dialogs::Element choice_buttons(const std::vector<Choice>& choices, int selected,
                                       std::optional<int> protected_option = std::nullopt, double width = HOR - 6) {
    std::vector<std::string> captions;
    for (const auto& c : choices) captions.push_back(c.caption);
    // The choices are the pages' fixed tables, which outlive every page.
    return option_buttons(
        std::move(captions), choices.front().row, choices.back().row, std::make_shared<int>(selected),
        [&choices](int picked) { write_choice(choices[std::size_t(picked)]); }, protected_option, width);
}

}  // namespace settings
