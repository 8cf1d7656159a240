#include "docs/requisitions/records_by_number.h"

#include <filesystem>
#include <system_error>

#include "docs/requisitions/requisition_common.h"
#include "maker/tolmir.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "tables/data_files.h"

namespace docs {
namespace {

namespace fs = std::filesystem;

bool has_folder_part(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

fs::path canonical_folder(const std::string& folder) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::path(folder), ec);
    return ec ? fs::path(folder) : p;
}

// The target's path when it lies directly in the data or the temporary folder.
std::optional<std::string> allowed_target(const std::string& name) {
    if (!has_folder_part(name)) {
        if (name.empty() || name == "." || name == "..") return std::nullopt;
        return tables::data_path(name);
    }
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::path(name), ec);
    if (ec || !p.has_filename()) return std::nullopt;
    const fs::path parent = p.parent_path();
    if (parent == canonical_folder(os::data_folder()) || parent == canonical_folder(os::temp_folder()))
        return p.string();
    return std::nullopt;
}

void remove_table_files(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    fs::path dbt(path);
    dbt.replace_extension(".DBT");
    fs::remove(dbt, ec);
}

}  // namespace

bool COPY_TO_FOR_BRJ0(const std::string& cSource, const std::string& cTarget, const std::string& xBRJ0) {
    xbase::SelectionGuard keep;
    const std::string wait = "Export selekcije  " + xBRJ0 + "...";
    const auto target = allowed_target(cTarget);
    const std::string source_path = has_folder_part(cSource) ? cSource : tables::data_path(cSource);
    std::error_code ec;
    if (!target) {
        tolmir::C__GRESKA("Fajl " + cTarget + ";nije u folderu podataka ni u privremenom folderu,;pa se u njega ne kopira.;",
                          "Export selekcije", 0, "V");
        return false;
    }
    // Found without regard to case, as the table would be opened.
    const auto same_file = [&ec](const std::string& a, const std::string& b) {
        return fs::weakly_canonical(fs::path(os::resolve_path(a)), ec) ==
               fs::weakly_canonical(fs::path(os::resolve_path(b)), ec);
    };
    if (same_file(*target, source_path)) {
        tolmir::C__GRESKA("Fajl " + cTarget + ";je tabela iz koje se kopira,;pa se u njega ne kopira.;",
                          "Export selekcije", 0, "V");
        return false;
    }
    Opened source = open_path(source_path, "source", xbase::OpenMode::Exclusive);
    if (!source) {
        tolmir::S_NET(wait);
        return false;
    }
    tolmir::EC_P(wait);
    struct WaitCloser {
        ~WaitCloser() { tolmir::EC_K("Export Copy To..."); }
    } wait_closer;
    xbase::WorkArea& src = *source.table;
    if (src.field_index("BRJ0_") < 0) return false;
    // A file that was there is replaced whole or not at all; only a new one is taken away after a failure.
    const bool existed = fs::exists(fs::path(*target), ec);
    try {
        const std::uint64_t n = xbase::copy_to(src, *target, {}, xbase::Scope::all().where([&](xbase::WorkArea& a) {
            return a.str("BRJ0_") == xBRJ0;
        }));
        documents_state().brojac = long(n);
    } catch (const xbase::Error& e) {
        if (!existed) remove_table_files(*target);
        tolmir::C__GRESKA(std::string("Export selekcije nije uspeo;") + e.what(), "Export selekcije");
        return false;
    }
    return true;
}

}  // namespace docs
