#include "maker/fravel.h"

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "maker/tolmirx_report.h"
#include "platform/os/folders.h"
#include "platform/os/system.h"
#include "platform/report/fr_output.h"
#include "platform/text/text.h"

namespace fravel {
namespace {

namespace fr = report::fr;

std::string say(const tolmirx::FRREPORTMANAGER* manager, const std::string& serbian, const std::string& english) {
    return manager != nullptr && manager->english() ? english : serbian;
}

// The export's file in the temporary folder: the document's number made safe
// to be a file name, or a fixed name for a document without one.
std::string export_path(const std::string& document_number, const std::string& extension) {
    const std::string number = text::trim(document_number);
    const std::string stem = number.empty() ? "IZVESTAJ" : os::safe_file_component(number);
    return os::join(os::temp_folder(), stem + extension);
}

using Writer = bool (*)(const fr::PreparedReport&, const std::string&);

std::optional<std::string> export_report(const std::string& document_number, const std::string& extension,
                                         Writer write, const std::string& title) {
    tolmirx::FRREPORTMANAGER* manager = tolmirx::current_report_manager();
    if (manager == nullptr) {
        tolmir::C_GRESKA("Nema pripremljenog izveštaja.", title);
        return std::nullopt;
    }
    // A manager that cannot prepare has already said why.
    if (!manager->prepare_if_needed() || manager->prepared() == nullptr) return std::nullopt;
    const std::string path = export_path(document_number, extension);
    if (!write(*manager->prepared(), path)) {
        tolmir::C_GRESKA(say(manager, "Izveštaj nije zapisan:", "The report was not written:") + "\r" + path, title);
        return std::nullopt;
    }
    tolmirx::open_outside(path, title);
    return path;
}

}  // namespace

std::optional<std::string> FR_PDF(const std::string& document_number) {
    return export_report(document_number, ".PDF", &fr::write_pdf, "PDF");
}

std::optional<std::string> FR_EXCEL(const std::string& format, const std::string& document_number) {
    if (!text::iequals(format, "XLSExport")) {
        tolmir::C_GRESKA(say(tolmirx::current_report_manager(), "Nepoznat format izvoza:", "Unknown export format:") +
                             "\r" + format,
                         "Excel");
        return std::nullopt;
    }
    return export_report(document_number, ".XLSX", &fr::write_spreadsheet, "Excel");
}

}  // namespace fravel
