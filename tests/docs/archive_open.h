#pragma once
// An archive window opened and closed at once, as a user who only looks: what
// its open settled, by the repair notes it showed.
#include <string>
#include <vector>

#include "docs/archives/archive_window.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/test_ui.h"
#include "platform/text/text.h"

namespace archtest {

inline std::vector<std::string> open_archive_alone(dialogs::TestUi& ui, const docs::ArchiveWindow& window) {
    const std::size_t from = ui.boxes().size();
    ui.window(window.title).key(dialogs::kEsc);
    (void)docs::run_archive_window(window);
    ui.expect_done();
    std::vector<std::string> notes;
    for (std::size_t i = from; i < ui.boxes().size(); ++i) {
        if (ui.boxes()[i].title != "NEDOVRŠENA OPERACIJA") continue;
        for (const std::string& line : ui.boxes()[i].lines)
            if (!text::trim(line).empty()) notes.push_back(line);
    }
    return notes;
}

}  // namespace archtest
