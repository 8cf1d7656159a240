#include "maker/ventorixo.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/ini.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace ventorixo {
namespace {

constexpr const char* kObjectSection = "OBJEKAT";
constexpr const char* kFirmSection = "FIRMA";
constexpr const char* kFinishedGoods = "P1";

// One register row with the attributes the working object takes over.
struct RegisterRow {
    ObjectRow row;
    std::string opstina, znak, konto, prg_tip, tip_naz, prg_cen;
};

std::string field_or(const xbase::WorkArea& a, const char* name, const std::string& fallback) {
    if (a.field_index(name) < 0) return fallback;
    const std::string v = text::trim(a.str(name));
    return v.empty() ? fallback : v;
}

std::vector<RegisterRow> read_register() {
    std::vector<RegisterRow> rows;
    const auto path = os::find_file(os::join(os::data_folder(), "SP_OB.DBF"));
    if (!path) return rows;
    xbase::UseOptions o;
    o.read_only = true;
    xbase::UseResult r;
    try {
        const auto area = xbase::WorkArea::open_detached(*path, o, r);
        if (!area) return rows;
        for (area->go_top(); !area->eof(); area->skip()) {
            if (area->deleted()) continue;
            const WorkingObject none = no_object();
            RegisterRow x;
            x.row = {area->str("SIFRA_"), text::trim(area->str("NAZIV1_")), text::trim(area->str("OZNAK_"))};
            x.opstina = field_or(*area, "OPSTINA_", none.OPSTINA);
            x.znak = field_or(*area, "ZNAK_", none.ZNAK);
            x.konto = field_or(*area, "KONTO_", none.KONTO);
            x.prg_tip = field_or(*area, "PRG_TIP_", none.PRG_TIP);
            x.tip_naz = field_or(*area, "TIP_NAZ_", none.TIP_NAZ);
            x.prg_cen = field_or(*area, "PRG_CEN_", none.PRG_CEN);
            rows.push_back(std::move(x));
        }
        area->close();
    } catch (const xbase::Error&) {
        // A damaged register lists no objects; the start-up check reports that.
        rows.clear();
    }
    return rows;
}

struct Remembered {
    std::string code, name, kind;
};

std::optional<Remembered> remembered() {
    const std::string f = active_object_file();
    const std::string code = os::ini_read_text(f, kObjectSection, "SIFRA");
    if (code.empty()) return std::nullopt;
    return Remembered{code, os::ini_read_text(f, kObjectSection, "NAZIV"), os::ini_read_text(f, kObjectSection, "TIP")};
}

std::string label(const ObjectRow& r) { return r[0] + "  " + r[1] + "  (" + r[2] + ")"; }

WorkingObject working_object(const RegisterRow& x) {
    WorkingObject w = no_object();
    w.MAG = x.row[0];
    w.MAG_NAZ = x.row[1];
    w.OTIP = x.row[2];
    w.OPSTINA = x.opstina;
    w.ZNAK = x.znak;
    w.KONTO = x.konto;
    w.PRG_TIP = x.prg_tip;
    w.TIP_NAZ = x.tip_naz;
    w.PRG_CEN = x.prg_cen;
    w.OBJEKATIME = x.row[0] + " " + x.row[1];
    w.XRADI = true;
    return w;
}

// Lets the user choose one of the rows; nothing when the box is left.
std::optional<std::size_t> choose(const std::vector<const RegisterRow*>& rows, const std::string& title,
                                  std::vector<std::string> lines) {
    std::vector<std::string> buttons;
    for (const RegisterRow* r : rows) buttons.push_back(label(r->row));
    buttons.push_back("Odustani");
    dialogs::Box b;
    b.kind = dialogs::BoxKind::Alert;
    b.title = title;
    b.lines = std::move(lines);
    const int n = dialogs::ui().ask_choice(b, buttons);
    if (n < 1 || std::size_t(n) > rows.size()) return std::nullopt;
    return std::size_t(n - 1);
}

}  // namespace

std::vector<ObjectRow> SYS_ARRAY_SPISKA_OBJEKATA() {
    std::vector<ObjectRow> rows;
    for (auto& x : read_register()) rows.push_back(std::move(x.row));
    return rows;
}

std::string active_object_file() {
    return os::join(os::join(os::program_folder(), os::safe_file_component(os::user_name())), "OBJEKAT.CFG");
}

bool OBJEKAT_CFG_UPISI(const std::string& code, const std::string& name, const std::string& kind) {
    const std::string f = active_object_file();
    // All three or none: a refused name must not leave the new code beside the old name.
    for (const std::string* v : {&code, &name, &kind}) {
        if (os::entry_fault(kObjectSection, "SIFRA", *v)) return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(f).parent_path(), ec);
    return os::ini_write_text(f, kObjectSection, "SIFRA", code) && os::ini_write_text(f, kObjectSection, "NAZIV", name) &&
           os::ini_write_text(f, kObjectSection, "TIP", kind);
}

WorkingObject no_object() {
    WorkingObject w;
    w.MAG = "**";
    w.MAG_NAZ = "*";
    w.OTIP = "**";
    w.OPSTINA = "**";
    w.ZNAK = "*";
    w.KONTO = "*******";
    w.PRG_TIP = "*";
    w.TIP_NAZ = "*";
    w.PRG_CEN = "*";
    w.OBJEKATIME = "*******";
    return w;
}

Activation ADS__POSTAVI_OBJEKAT(const std::string& kind, int) {
    const std::vector<RegisterRow> rows = read_register();
    std::vector<const RegisterRow*> candidates;
    for (const auto& x : rows)
        if (x.row[2] == kind) candidates.push_back(&x);
    if (candidates.empty()) {
        dialogs::Box b;
        b.kind = dialogs::BoxKind::Error;
        b.title = "OBJEKTI FIRME";
        b.lines = {"Nema objekta tipa " + kind};
        dialogs::ui().message(b);
        return {};
    }
    const RegisterRow* chosen = nullptr;
    if (const auto r = remembered())
        for (const RegisterRow* c : candidates)
            if (c->row[0] == r->code) chosen = c;
    if (!chosen && candidates.size() == 1) chosen = candidates.front();
    if (!chosen) {
        const auto n = choose(candidates, "IZBOR RADNOG OBJEKTA", {"Izaberite objekat firme sa kojim program radi:"});
        if (!n) return {};
        chosen = candidates[*n];
    }
    OBJEKAT_CFG_UPISI(chosen->row[0], chosen->row[1], chosen->row[2]);
    return {true, working_object(*chosen)};
}

void ADS__OBJEKAT(const std::string& may_change, const std::string&) {
    const std::vector<RegisterRow> rows = read_register();
    std::vector<std::string> lines;
    for (const auto& x : rows) lines.push_back(label(x.row));
    if (lines.empty()) lines.push_back("Nema objekata firme");
    if (may_change != "T") {
        dialogs::Box b;
        b.kind = dialogs::BoxKind::ReadOnly;
        b.title = "OBJEKTI FIRME";
        b.lines = std::move(lines);
        dialogs::ui().message(b);
        return;
    }
    std::vector<const RegisterRow*> candidates;
    for (const auto& x : rows)
        if (x.row[2] == kFinishedGoods) candidates.push_back(&x);
    lines.insert(lines.begin(), {"Objekti firme:", " "});
    lines.insert(lines.end(), {" ", "Izaberite novi radni objekat:"});
    if (const auto n = choose(candidates, "PROMENA RADNOG OBJEKTA", std::move(lines)))
        OBJEKAT_CFG_UPISI(candidates[*n]->row[0], candidates[*n]->row[1], candidates[*n]->row[2]);
}

std::string AKTIVNI_OBJEKAT() {
    const auto r = remembered();
    return r ? r->code + " " + r->name + " " + r->kind : "*";
}

bool ADS__OBJEKAT_PROVERI() {
    const auto r = remembered();
    if (!r) return false;
    for (const auto& x : read_register())
        if (x.row[0] == r->code) return true;
    return false;
}

Activation OBJEKAT_AKTIVIRAJ() { return ADS__POSTAVI_OBJEKAT(kFinishedGoods, 1); }

std::string firm_file() { return os::resolve_path(os::join(os::data_folder(), "FIRMA.INI")); }

FirmHeader FIRMA_PODACI() {
    const std::string f = firm_file();
    FirmHeader h;
    const auto get = [&](const char* key) { return os::ini_read_text(f, kFirmSection, key); };
    h.P_NAZIV = get("P_NAZIV");
    h.P_LICE = get("P_LICE");
    h.P_ADR = get("P_ADR");
    h.P_MESTO = get("P_MESTO");
    h.P_TEL = get("P_TEL");
    h.P_ZIRORN = get("P_ZIRORN");
    h.P_PORRN = get("P_PORRN");
    h.P_MG_MA_BR = get("P_MG_MA_BR");
    h.P_GKDIR = get("P_GKDIR");
    h.Godina_Rada = int(os::ini_read_number(f, kFirmSection, "Godina_Rada"));
    return h;
}

std::string FIRMA_OZNAKE() {
    const FirmHeader h = FIRMA_PODACI();
    std::string t = text::trim(h.P_NAZIV);
    if (h.Godina_Rada > 0) t += (t.empty() ? "" : "  ") + std::to_string(h.Godina_Rada);
    return t;
}

}  // namespace ventorixo

namespace ventorixo {

std::string OBJEKATTCFG() {
    return os::join(os::join(os::program_folder(), os::safe_file_component(os::user_name())), "OBJEKATT.CFG");
}

bool ADS__LISTBOX_TOB(const std::string& kind) {
    const std::string handoff = OBJEKATTCFG();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(handoff).parent_path(), ec);
    // A stale choice of an earlier list must never be taken for this one's.
    if (!os::write_file_atomic(handoff, "")) return false;

    auto rows = std::make_shared<std::vector<ObjectRow>>(SYS_ARRAY_SPISKA_OBJEKATA());
    auto source = std::make_shared<dialogs::ArraySource>([rows] { return int(rows->size()); });
    std::vector<dialogs::Column> columns;
    const auto column = [&](const char* heading, int width, std::size_t field) {
        dialogs::Column c;
        c.heading = heading;
        c.width = width;
        c.text = [rows, field](int row) {
            return row >= 0 && std::size_t(row) < rows->size() ? (*rows)[std::size_t(row)][field] : std::string();
        };
        columns.push_back(std::move(c));
    };
    column("Šifra", 6, 0);
    column("Naziv objekta", 30, 1);
    column("Tip", 4, 2);

    bool written = true;
    dialogs::Dialog d;
    d.title = "Spisak objekata (" + kind + ")";
    d.add(dialogs::browse(dialogs::grid(0, 0, 44, 14), source, std::move(columns)))
        .with_id("oObjekti")
        .with_action([rows, source, handoff, &written](dialogs::Window& w) {
            const int row = source->current_row();
            if (row < 0 || std::size_t(row) >= rows->size()) return;
            written = os::write_file_atomic(handoff, (*rows)[std::size_t(row)][0]);
            w.close();
        });
    d.initial_focus = "oObjekti";
    dialogs::read(d);
    return written;
}

std::string IOB_TOB(const std::string& /*working_object*/, const std::string& code, const std::string& kind) {
    const std::string wanted = text::trim_right(code);
    if (wanted.empty()) return {};
    for (const ObjectRow& r : SYS_ARRAY_SPISKA_OBJEKATA())
        if (text::trim_right(r[0]) == wanted && r[2] == text::trim(kind)) return r[1].empty() ? "*" : r[1];
    return {};
}

}  // namespace ventorixo
