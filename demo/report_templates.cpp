/*
 * Serves the compiled-in template list, built on the first call and shared by reference.
 */
#include "report_templates.h"

namespace demo {

const std::vector<std::pair<std::string, std::string>>& report_templates() {
    static const std::vector<std::pair<std::string, std::string>> all = {
#include "report_templates_data.inc"
    };
    return all;
}

}  // namespace demo
