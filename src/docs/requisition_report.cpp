#include "docs/requisition_report.h"

#include <filesystem>
#include <vector>

#include "docs/exchange_rate.h"
#include "docs/requisition_common.h"
#include "docs/settings_keys.h"
#include "maker/fravel.h"
#include "maker/tolmir.h"
#include "maker/tolmirx_report.h"
#include "platform/os/files.h"
#include "platform/report/named_values.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "session/session.h"

namespace docs {
namespace {

// Temporary files of one report, erased when it ends.
struct TempFiles {
    std::vector<std::string> paths;
    ~TempFiles() {
        for (const auto& p : paths) {
            std::error_code ec;
            std::filesystem::remove(p, ec);
        }
    }
    const std::string& add(std::string path) { return paths.emplace_back(std::move(path)); }
};

struct WaitBox {
    WaitBox() { tolmir::EC_P(); }
    ~WaitBox() { tolmir::EC_K(); }
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;
};

report::fr::Value fr_value(const xbase::Value& v) {
    switch (v.kind()) {
        case xbase::Value::Kind::Text: return v.text();
        case xbase::Value::Kind::Number: return v.number();
        case xbase::Value::Kind::Logical: return v.logical();
        case xbase::Value::Kind::Date: {
            const xbase::Date d = v.date();
            if (!d.ok()) return std::monostate{};
            return report::fr::DateValue{int(d.year()), int(unsigned(d.month())), int(unsigned(d.day()))};
        }
    }
    return std::monostate{};
}

// The issuer and receiver fields of the production order's special data.
constexpr const char* kParties[] = {"KOPRAVI_", "OBJ1_", "NAZ1_", "MES1_", "ADR1_", "LIC1_", "TEL1_",
                                    "KOPRIMA_", "OBJ2_", "NAZ2_", "MES2_", "ADR2_", "LIC2_", "TEL2_"};

void declare_parties(report::NamedValues::Scope& scope, const std::string& mag, const std::string& number) {
    std::vector<std::string> found(std::size(kParties));
    try {
        xbase::SetResult dpf = xbase::open_set({data_table("XX_" + mag + ".DBF", "DPF", xbase::OpenMode::Shared)});
        if (dpf) {
            xbase::WorkArea& a = dpf.set[0];
            for (a.go_top(); !a.eof(); a.skip()) {
                if (a.deleted() || !same_number(a.str("BRJ0_"), number)) continue;
                for (std::size_t i = 0; i < found.size(); ++i)
                    if (a.field_index(kParties[i]) >= 0) found[i] = a.str(kParties[i]);
                break;
            }
        }
    } catch (const xbase::Error&) {
        // Unreadable special data leaves the parties blank, as a missing record does.
    }
    for (std::size_t i = 0; i < found.size(); ++i) scope.declare(std::string("c") + kParties[i], found[i]);
    scope.declare("dpfile", "XX_" + mag + ".DBF");
}

void run_report(tolmirx::FRREPORTMANAGER& fr, const std::string& action, const std::string& number) {
    if (action == "PREGLED") {
        fr.ShowReport();
    } else if (action == "DIZAJN") {
        fr.DesignReport();
    } else if (action == "STAMPA") {
        const bool old_dialog = fr.PrintOptions.SetShowDialog(true);
        if (fr.PrepareReport()) fr.Print(true);
        fr.PrintOptions.SetShowDialog(old_dialog);
    } else if (action == "PDF") {
        (void)fravel::FR_PDF(number);
    } else {
        (void)fravel::FR_EXCEL("XLSExport", number);
    }
}

}  // namespace

std::optional<std::string> report_action(const std::string& action) {
    for (const char* keyword : {"PREGLED", "DIZAJN", "STAMPA", "PDF", "EXCEL"})
        if (!action.empty() && action.starts_with(keyword)) return keyword;
    return std::nullopt;
}

ops::Outcome copy_requisition_lines(const std::string& object, const std::string& number, const std::string& copy) {
    xbase::SetResult r =
        xbase::open_set({data_table("TT_" + object + ".DBF", "xSTAVKE", xbase::OpenMode::Shared, {}, "TREBOVANJE")});
    if (!r) return ops::Outcome::of(r);
    WaitBox wait;
    xbase::WorkArea& a = r.set[0];
    a.set_order(0);
    a.go_top();
    xbase::copy_to(a, copy, {}, xbase::Scope::all().where([&](xbase::WorkArea& w) {
        return !w.deleted() && same_number(w.str("BRJ0_"), number);
    }));
    return ops::Outcome::done();
}

ops::Outcome requisition_report(const ops::OrderRef& doc, const std::string& lines_file, const std::string& action) {
    const auto& s = session::session();
    TempFiles temp;
    const std::string data = temp.add(tolmir::GDE_TMP("fd") + ".DBF");
    const std::string index = temp.add(tolmir::GDE_TMP("fi") + ".NTX");
    {
        // A temporary copy comes by its full path, the scratch by its bare name.
        const bool full_path = lines_file.find_first_of("/\\") != std::string::npos;
        xbase::TableSpec wanted =
            full_path ? xbase::TableSpec{lines_file, "TREBOVANJE", xbase::OpenMode::Shared, {}, "TREBOVANJA MATERIJALA"}
                      : data_table(lines_file, "TREBOVANJE", xbase::OpenMode::Shared, {}, "TREBOVANJA MATERIJALA");
        xbase::SetResult lines = xbase::open_set({wanted});
        if (!lines) return ops::Outcome::of(lines);
        if (lines.set[0].reccount() == 0)
            return ops::Outcome::refused("Napravi trebovanje materijala iz operacije:;1. Formiraj Trebovanje Materijala TM");
        lines.set[0].set_order(0);
        lines.set[0].go_top();
        xbase::copy_to(lines.set[0], data);
    }

    report::NamedValues::Scope scope(report::named_values());
    for (const char* f : {"BRJ0_", "DAT0_", "BRJ1_", "DAT1_", "VAL1_", "MAGS_", "MAGN_", "DOBS_", "DOBN_"}) {
        const std::string name(f, std::string_view(f).size() - 1);
        scope.declare(name, doc.has(f) ? fr_value(doc.get(f)) : report::fr::Value{std::string()});
    }
    scope.declare("BCOD", tolmir::MAKE_EAN13_FROM_BRJ0(doc.BRJ0_));
    scope.declare("broj_fakture", text::trim(doc.BRJ0_));
    const std::string variant_switch = read_text(keys::ON_varijanta_proizvoda);
    const bool variants = variant_switch == "DA";
    const bool hide_prices = read_logical(keys::ne_prikazuj_cene);
    const double rate = DEVIZNI___KURS();
    scope.declare("ON_varijanta_proizvoda", variant_switch);
    scope.declare("ne_prikazuj_cene", hide_prices);
    scope.declare("devizni_kurs", rate);
    scope.declare("kurs", rate);
    declare_parties(scope, s.MAG, doc.BRJ0_);

    xbase::SetResult fr_dbf = xbase::open_set({xbase::TableSpec{data, "FR_DBF", xbase::OpenMode::Exclusive, {}, {}}});
    if (!fr_dbf) return ops::Outcome::of(fr_dbf);
    xbase::WorkArea& t = fr_dbf.set[0];
    for (t.go_top(); !t.eof(); t.skip()) {
        for (const char* f : {"CENA_NAB_", "CENA_VPR_", "VRED_NAB_", "VRED_VPR_"}) {
            if (t.field_index(f) < 0) continue;
            const double v = hide_prices ? 0.0 : t.num(f);
            t.put(f, xbase::Value(rate > 1 ? round_to(v / rate, 2) : v));
        }
    }
    t.create_index(index, variants ? "SIFRA_+DOBO_" : "SIFRA_");
    t.go_top();
    scope.declare("FRGRUPA", t.eof() ? std::string() : (variants ? t.str("SIFRA_") + t.str("DOBO_") : t.str("SIFRA_")));

    const std::string report_file = tolmir::GDE_EXE() + "/REPORT/" + kRequisitionTemplate;
    scope.declare("report_file", report_file);
    if (!os::file_exists(report_file)) {
        tolmir::C_GRESKA(report_file, "Ne postoji report fajl:");
        return ops::Outcome::refused();
    }
    const auto keyword = report_action(action);
    tolmirx::FRREPORTMANAGER fr;
    fr.SetVisualActions(2);
    fr.SetWorkArea("FR_DBF", t.number());
    fr.LoadFromFile(report_file);
    if (keyword)
        run_report(fr, *keyword, text::trim(doc.BRJ0_));
    else
        tolmir::C_GRESKA("Programer", "Stop");
    fr.ClearDataSets();
    fr.DestroyFR();
    return ops::Outcome::done();
}

bool STAMPA_BARCOD_TREBOVANJA(const std::optional<std::string>& lines_file, const std::string& action) {
    xbase::SelectionGuard keep;
    const auto doc = ops::OrderRef::selected();
    if (!doc) return false;
    const std::string file = lines_file.value_or("XT_" + session::session().MAG + "_T.DBF");
    ops::Outcome out = ops::Outcome::failed({});
    try {
        out = requisition_report(*doc, file, action);
    } catch (const xbase::Error& e) {
        out = ops::Outcome::failed(std::string("TREBOVANJE;") + e.what(), "PODACI OŠTEĆENI");
    }
    ops::show(out);
    return out.ok();
}

bool PRINT_TREBOVANJE(const std::string& action) {
    xbase::SelectionGuard keep;
    const auto doc = ops::OrderRef::selected();
    if (!doc) return false;
    const auto object = material_warehouse_code(session::session().MAG);
    if (!object) return false;
    TempFiles temp;
    const std::string copy = temp.add(tolmir::GDE_TMP("p1") + ".DBF");
    ops::Outcome copied = ops::Outcome::failed({});
    try {
        copied = copy_requisition_lines(*object, doc->BRJ0_, copy);
    } catch (const xbase::Error& e) {
        copied = ops::Outcome::failed(std::string("TREBOVANJE;") + e.what(), "PODACI OŠTEĆENI");
    }
    if (!copied.ok()) {
        ops::show(copied);
        return false;
    }
    // Not the scratch's name: the copy is erased when the report ends.
    (void)STAMPA_BARCOD_TREBOVANJA(copy, action);
    return true;
}

}  // namespace docs
