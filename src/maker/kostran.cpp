#include "maker/kostran.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/ini.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace kostran {

namespace {

constexpr const char* kSection = "SIFARNIK";
constexpr const char* kListAlias = "oKOSTRAN";

struct KindInfo {
    const char* table;
    const char* index;
    const char* handoff;
    const char* title;
    const char* busy;
};

std::optional<KindInfo> info(const std::string& kind) {
    if (kind == "K") return KindInfo{"KUP.DBF", "KUP_S.NTX", "KUP.CFG", "Spisak kupaca", "SPISAK KUPACA"};
    if (kind == "D") return KindInfo{"DOB.DBF", "DOB_S.NTX", "DOB.CFG", "Spisak dobavljača", "SPISAK DOBAVLJAČA"};
    return std::nullopt;
}

bool write_handoff(const std::string& kind, const std::string& code, const std::string& name) {
    const std::string f = handoff_file(kind);
    // Both or none: a refused name must not leave the new code beside the old name.
    if (os::entry_fault(kSection, "SIFRA", code) || os::entry_fault(kSection, "NAZIV", name)) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(f).parent_path(), ec);
    return os::ini_write_text(f, kSection, "SIFRA", code) && os::ini_write_text(f, kSection, "NAZIV", name);
}

}  // namespace

std::optional<std::string> register_file(const std::string& kind) {
    const auto k = info(kind);
    if (!k) return std::nullopt;
    return os::find_file(os::join(os::data_folder(), k->table));
}

std::string handoff_file(const std::string& kind) {
    const auto k = info(kind);
    const std::string name = k ? k->handoff : "SIFARNIK.CFG";
    return os::join(os::join(os::program_folder(), os::safe_file_component(os::user_name())), name);
}

bool KD_SIFARNIK(const std::string& kind) {
    const auto k = info(kind);
    const auto table = register_file(kind);
    if (!k || !table) return false;
    xbase::SelectionGuard keep;
    xbase::close_area(kListAlias);
    const auto r = xbase::use(*table, kListAlias, {xbase::OpenMode::Shared, true, {}});
    if (r.status == xbase::OpenStatus::InUse) {
        tolmir::S_NET(k->busy);
        return false;
    }
    if (!r) return false;
    // Nothing is written through a read-only open: a failed close loses nothing.
    xbase::WorkArea& a = *r.area;
    const std::string handed = text::trim(os::ini_read_text(handoff_file(kind), kSection, "SIFRA"));
    try {
        if (const auto index = os::find_file(os::join(os::data_folder(), k->index))) a.add_indexes({*index});
    } catch (const xbase::Error&) {
        // A damaged index lists the register in record order.
        a.clear_indexes();
    }
    a.go_top();
    if (!handed.empty()) {
        if (a.order() > 0) a.seek(xbase::Value(handed), true);
        else a.locate([&](xbase::WorkArea& w) { return text::trim(w.str("KUDS_")) == handed; });
        if (a.eof()) a.go_top();
    }

    auto source = std::make_shared<dialogs::WorkAreaSource>(kListAlias);
    std::vector<dialogs::Column> columns{dialogs::field_column(source, "KUDS_", "Šifra", 6),
                                         dialogs::field_column(source, "KUDN_", "Naziv", 40)};

    dialogs::Dialog d;
    d.title = k->title;
    d.add(dialogs::browse(dialogs::grid(0, 0, 50, 16), source, std::move(columns)))
        .with_id("oSifarnik")
        .with_action([source, kind](dialogs::Window& w) {
            xbase::WorkArea* area = source->area();
            if (!area || area->eof()) return;
            write_handoff(kind, text::trim(area->str("KUDS_")), text::trim(area->str("KUDN_")));
            w.close();
        });
    d.initial_focus = "oSifarnik";
    dialogs::read(d);
    return true;
}

bool KUP_CFG_UPISI(const std::string& code, const std::string& name) { return write_handoff("K", code, name); }
std::string KUP_CFG_CITAJ() { return os::ini_read_text(handoff_file("K"), kSection, "SIFRA"); }

bool DOB_CFG_UPISI(const std::string& code, const std::string& name) { return write_handoff("D", code, name); }
std::string DOB_CFG_CITAJ() { return os::ini_read_text(handoff_file("D"), kSection, "SIFRA"); }

}  // namespace kostran
