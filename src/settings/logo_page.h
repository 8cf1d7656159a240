#pragma once
// The logo page, an entry of its own (no node of the settings tree leads to it).
#include <optional>
#include <string>

#include "settings/page.h"

namespace settings {

// Builds the page into the panel on the stored choice (a missing caption
// becomes "LOGO"); each option stores its choice at once (POSTAVI_LOGO_AF).
void CFG_LOGO(const std::optional<std::string>& caption, const Panel& panel);

// The page's help text: seven lines joined by CR LF.
std::string logo_help();

}  // namespace settings
