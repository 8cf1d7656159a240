#include "docs/requisitions/requisition_report.h"

#include <filesystem>
#include <vector>

#include "docs/base/exchange_rate.h"
#include "docs/requisitions/report_run.h"
#include "docs/requisitions/requisition_common.h"
#include "docs/base/settings_keys.h"
#include "maker/fravel.h"
#include "maker/tolmir.h"
#include "maker/tolmirx_report.h"
#include "platform/dialogs/guard.h"
#include "platform/os/files.h"
#include "platform/report/named_values.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "session/session.h"

namespace docs {

std::optional<std::string> report_action(const std::string& action) {
    for (const char* keyword : {"PREGLED", "DIZAJN", "STAMPA", "PDF", "EXCEL"})
        if (!action.empty() && action.starts_with(keyword)) return keyword;
    return std::nullopt;
}

ops::Outcome copy_requisition_lines(const std::string& object, const std::string& number, const std::string& copy) {
    xbase::SetResult r =
        xbase::open_set({data_table("TT_" + object + ".DBF", "xSTAVKE", xbase::OpenMode::Shared, {}, "TREBOVANJE")});
    if (!r) return ops::Outcome::of(r);
    tolmir::WaitBox wait;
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
    declare_header(scope, doc);
    // An archived requisition's header keeps no warehouse name: the printout
    // from the archive names the working object, as the one from the order does.
    if ((!doc.has("MAGN_") || text::is_blank(doc.str("MAGN_"))) && doc.has("MAGS_") &&
        same_number(doc.str("MAGS_"), s.object.MAG))
        scope.declare("MAGN", s.object.MAG_NAZ);
    scope.declare("broj_fakture", text::trim(doc.BRJ0_));
    const std::string variant_switch = read_text(keys::ON_varijanta_proizvoda);
    const bool variants = variant_switch == "DA";
    const bool hide_prices = read_logical(keys::ne_prikazuj_cene);
    const double rate = DEVIZNI___KURS();
    scope.declare("ON_varijanta_proizvoda", variant_switch);
    scope.declare("ne_prikazuj_cene", hide_prices);
    scope.declare("devizni_kurs", rate);
    scope.declare("kurs", rate);
    declare_parties(scope, s.object.MAG, doc.BRJ0_);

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
    run_template(report_file, t, action, text::trim(doc.BRJ0_));
    return ops::Outcome::done();
}

bool STAMPA_BARCOD_TREBOVANJA(const std::optional<std::string>& lines_file, const std::string& action) {
    xbase::SelectionGuard keep;
    const auto doc = ops::OrderRef::selected();
    if (!doc) return false;
    const std::string file = lines_file.value_or("XT_" + session::session().object.MAG + "_T.DBF");
    ops::Outcome out = ops::Outcome::failed({});
    try {
        out = requisition_report(*doc, file, action);
    } catch (const xbase::Error& e) {
        out = ops::Outcome::failed(std::string("TREBOVANJE;") + dialogs::failure_text(e), "PODACI OŠTEĆENI");
    }
    ops::show(out);
    return out.ok();
}

bool PRINT_TREBOVANJE(const std::string& action) {
    xbase::SelectionGuard keep;
    const auto doc = ops::OrderRef::selected();
    if (!doc) return false;
    const auto object = material_warehouse_code(session::session().object.MAG);
    if (!object) return false;
    TempFiles temp;
    const std::string copy = temp.add(tolmir::GDE_TMP("p1") + ".DBF");
    ops::Outcome copied = ops::Outcome::failed({});
    try {
        copied = copy_requisition_lines(*object, doc->BRJ0_, copy);
    } catch (const xbase::Error& e) {
        copied = ops::Outcome::failed(std::string("TREBOVANJE;") + dialogs::failure_text(e), "PODACI OŠTEĆENI");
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
