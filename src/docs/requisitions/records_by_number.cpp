/*
 * Checks a source and a target table name, then copies the records carrying one document number
 * from the first to the second. COPY_TO_FOR_BRJ0 guards the selected work area and hands both
 * names to export_selection, which settles the paths and refuses bad ones before any table is
 * opened. The source, then held exclusively, goes to copy_records_by_number, which writes the
 * target and cleans up after a failed write. The count travels by reference to
 * documents_state().brojac and keeps its earlier value unless the copy succeeds.
 */
#include "docs/requisitions/records_by_number.h"

#include <filesystem>
#include <system_error>

#include "docs/requisitions/requisition_common.h"
#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"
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

// When the path can't be resolved the folder is compared as given, so an error here leads to a
// mismatch and not to an exception.
fs::path canonical_folder(const std::string& folder) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::path(folder), ec);
    return ec ? fs::path(folder) : p;
}

// The target's path when it lies directly in the data or the temporary folder.
std::optional<std::string> allowed_target(const std::string& name) {
    if (!has_folder_part(name)) {
        // These two contain no slash and would pass as bare file names, although they name
        // folders.
        if (name.empty() || name == "." || name == "..") return std::nullopt;
        return tables::data_path(name);
    }
    std::error_code ec;
    // Resolving first makes the parent comparison hold for paths with ".." in them: with the data
    // folder /d, "/d/sub/../a.dbf" has the parent /d and is accepted, while "/d/sub/a.dbf" has the
    // parent /d/sub and is refused.
    const fs::path p = fs::weakly_canonical(fs::path(name), ec);
    if (ec || !p.has_filename()) return std::nullopt;
    const fs::path parent = p.parent_path();
    if (parent == canonical_folder(os::data_folder()) || parent == canonical_folder(os::temp_folder()))
        return p.string();
    return std::nullopt;
}

// Errors are dropped because a table without memo fields has no .DBT file to remove.
void remove_table_files(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    fs::path dbt(path);
    dbt.replace_extension(".DBT");
    fs::remove(dbt, ec);
}

constexpr const char* kTitle = "Export selekcije";

// Checks the two names, opens the source and copies.
ops::Outcome export_selection(const std::string& cSource, const std::string& cTarget, const std::string& number,
                              long& written) {
    const std::string wait = "Export selekcije  " + number + "...";
    const auto target = allowed_target(cTarget);
    const std::string source_path = has_folder_part(cSource) ? cSource : tables::data_path(cSource);
    std::error_code ec;
    if (!target)
        return ops::Outcome::refused(
            "Fajl " + cTarget + ";nije u folderu podataka ni u privremenom folderu,;pa se u njega ne kopira.;", kTitle,
            "V");
    // Found without regard to case, as the table would be opened.
    const auto same_file = [&ec](const std::string& a, const std::string& b) {
        return fs::weakly_canonical(fs::path(os::resolve_path(a)), ec) ==
               fs::weakly_canonical(fs::path(os::resolve_path(b)), ec);
    };
    // Writing into the source would overwrite the very records still to be read.
    if (same_file(*target, source_path))
        return ops::Outcome::refused("Fajl " + cTarget + ";je tabela iz koje se kopira,;pa se u njega ne kopira.;",
                                     kTitle, "V");
    xbase::SetResult source = xbase::open_set({{source_path, "source", xbase::OpenMode::Exclusive, {}, wait}});
    if (!source) return ops::Outcome::of(source);
    tolmir::EC_P(wait);
    // The destructor closes the wait message on every way out, including an exception from the
    // copy.
    struct WaitCloser {
        ~WaitCloser() { tolmir::EC_K("Export Copy To..."); }
    } wait_closer;
    return copy_records_by_number(source.set, *target, number, written);
}

}  // namespace

ops::Outcome copy_records_by_number(xbase::TableSet& t, const std::string& target, const std::string& number,
                                    long& written) {
    xbase::WorkArea& src = t[0];
    if (src.field_index("BRJ0_") < 0) return ops::Outcome::refused();
    // Only a target the copy created is taken away after a failure; one that
    // was there is written over in place and may be left incomplete.
    std::error_code ec;
    // Must be read before the copy, which itself creates the file.
    const bool existed = fs::exists(fs::path(target), ec);
    try {
        const std::uint64_t n = xbase::copy_to(src, target, {}, xbase::Scope::all().where([&](xbase::WorkArea& a) {
            // The comparison is exact, so "12" does not match a stored "12" padded with blanks to
            // the field's width.
            return a.str("BRJ0_") == number;
        }));
        written = long(n);
    } catch (const xbase::Error& e) {
        if (!existed) remove_table_files(target);
        return ops::Outcome::failed(std::string("Export selekcije nije uspeo;") + dialogs::failure_text(e), kTitle);
    }
    return ops::Outcome::done();
}

bool COPY_TO_FOR_BRJ0(const std::string& cSource, const std::string& cTarget, const std::string& xBRJ0) {
    xbase::SelectionGuard keep;
    return ops::show(export_selection(cSource, cTarget, xBRJ0, documents_state().brojac));
}

}  // namespace docs
