#pragma once
// The maker's report export library: the report of the current report manager
// (tolmirx::current_report_manager) written as a PDF or a spreadsheet. The
// file goes to the temporary folder under the document's number and is opened
// in the system's viewer; no report manager, or a file that cannot be written,
// is reported in an error box.
#include <optional>
#include <string>

namespace fravel {

// Exports as PDF; the written file's path, nullopt on failure.
std::optional<std::string> FR_PDF(const std::string& document_number);
// Exports as an Excel workbook (".XLSX"); the format name "XLSExport" (any
// other is reported and nothing is written). The written file's path, nullopt
// on failure.
std::optional<std::string> FR_EXCEL(const std::string& format, const std::string& document_number);

}  // namespace fravel
