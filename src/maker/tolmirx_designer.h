#pragma once
// The report designer: a window over a template's pages, bands and objects in
// which the user changes texts, positions, sizes, fonts, alignment and frames,
// adds and removes texts, inserts data fields and named values, previews the
// result and saves the template.
#include <functional>
#include <string>
#include <vector>

#include "platform/report/fr_engine.h"
#include "platform/report/fr_template.h"

namespace tolmirx {

struct DesignSession {
    report::fr::Template& report;                    // edited in place
    std::string save_path;                           // where "Sačuvaj" writes the template
    std::vector<report::fr::DataSet> datasets;       // fields offered for insertion and used by the preview
    std::vector<std::string> named_value_names;      // offered for insertion
    std::function<void(const report::fr::Template&)> preview;  // shows the template as it stands
    bool english = false;
};

// Runs the designer until the user closes it (a close with unsaved changes
// asks first). True when the template was saved at least once.
bool design_report(DesignSession& session);

}  // namespace tolmirx
