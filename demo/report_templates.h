#pragma once
// The report templates the demo installation carries in its REPORT folder.
#include <string>
#include <utility>
#include <vector>

namespace demo {

// File name and content (UTF-8 XML) of each template.
const std::vector<std::pair<std::string, std::string>>& report_templates();

}  // namespace demo
