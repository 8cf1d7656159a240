#pragma once
// What the reports of stored documents share on their way to the report
// manager: table values as the template's values, the production order's
// issuer and receiver as named values, the temporary files of one report, and
// the template run by the action's keyword.
#include <string>
#include <vector>

#include "ops/order_ref.h"
#include "platform/report/named_values.h"
#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace docs {

// Temporary files of one report, erased when it ends.
struct TempFiles {
    std::vector<std::string> paths;
    TempFiles() = default;
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;
    ~TempFiles();
    const std::string& add(std::string path) { return paths.emplace_back(std::move(path)); }
};

// A table value as a template value (a blank date has none).
report::fr::Value fr_value(const xbase::Value& v);

// Declares the document's header fields BRJ0, DAT0, BRJ1, DAT1, VAL1, MAGS,
// MAGN, DOBS and DOBN (the field names without their "_"; empty where the
// record has no such field) and BCOD, the EAN-13 of its number.
void declare_header(report::NamedValues::Scope& scope, const ops::OrderRef& doc);

// Declares cKOPRAVI_ … cTEL2_ from the first record of XX_<mag>.DBF whose
// trimmed number is the document's (empty texts without one or when the table
// cannot be read) and dpfile.
void declare_parties(report::NamedValues::Scope& scope, const std::string& mag, const std::string& number);

// Runs the template over the table as the dataset FR_DBF for the action
// keyword (report_action), or the box "Programer" / "Stop" for none.
void run_template(const std::string& report_file, xbase::WorkArea& table, const std::string& action,
                  const std::string& number);

}  // namespace docs
