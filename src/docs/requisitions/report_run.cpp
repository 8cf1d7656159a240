/*
 * Feeds stored documents to report templates and runs the template for the chosen action. The
 * declare functions put a document's header and parties into a named-value scope, with fr_value
 * turning table values into template values. run_template then binds the data table, loads the
 * template and leaves the choice between preview, design, print and export to run_report.
 */
#include "docs/requisitions/report_run.h"

#include <filesystem>
#include <iterator>

#include "docs/requisitions/requisition_common.h"
#include "docs/requisitions/requisition_report.h"
#include "maker/fravel.h"
#include "maker/tolmir.h"
#include "maker/tolmirx_report.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_set.h"

namespace docs {
namespace {

// Every keyword other than the four named ones ends in the Excel export, so a new keyword needs
// its own branch before the last one.
void run_report(tolmirx::FRREPORTMANAGER& fr, const std::string& action, const std::string& number) {
    if (action == "PREGLED") {
        fr.ShowReport();
    } else if (action == "DIZAJN") {
        fr.DesignReport();
    } else if (action == "STAMPA") {
        // The previous dialog setting is kept and put back after printing, also when preparing the
        // report fails and nothing is printed.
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

TempFiles::~TempFiles() {
    for (const auto& p : paths) {
        std::error_code ec;
        // The error code form is used because a destructor must not throw; a file that is already
        // gone counts as no error.
        std::filesystem::remove(p, ec);
    }
}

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

void declare_header(report::NamedValues::Scope& scope, const ops::OrderRef& doc) {
    for (const char* f : {"BRJ0_", "DAT0_", "BRJ1_", "DAT1_", "VAL1_", "MAGS_", "MAGN_", "DOBS_", "DOBN_"}) {
        // Cuts the last character, turning "BRJ0_" into "BRJ0"; a name added to this list must
        // therefore end with the underscore.
        const std::string name(f, std::string_view(f).size() - 1);
        scope.declare(name, doc.has(f) ? fr_value(doc.get(f)) : report::fr::Value{std::string()});
    }
    scope.declare("BCOD", tolmir::MAKE_EAN13_FROM_BRJ0(doc.BRJ0_));
}

void declare_parties(report::NamedValues::Scope& scope, const std::string& mag, const std::string& number) {
    // One text per entry of kParties at the same index, blank until a matching record fills it.
    std::vector<std::string> found(std::size(kParties));
    try {
        xbase::SetResult dpf = xbase::open_set({data_table("XX_" + mag + ".DBF", "DPF", xbase::OpenMode::Shared)});
        if (dpf) {
            xbase::WorkArea& a = dpf.set[0];
            for (a.go_top(); !a.eof(); a.skip()) {
                if (a.deleted() || !same_number(a.str("BRJ0_"), number)) continue;
                // A field the table lacks leaves just its own text blank.
                for (std::size_t i = 0; i < found.size(); ++i)
                    if (a.field_index(kParties[i]) >= 0) found[i] = a.str(kParties[i]);
                break;
            }
        }
    } catch (const xbase::Error&) {
        // Unreadable special data leaves the parties blank, as a missing record does.
    }
    // Declared outside the try block so that the names exist even when the table could not be
    // opened. They keep the underscore, unlike the header names: "OBJ1_" becomes "cOBJ1_".
    for (std::size_t i = 0; i < found.size(); ++i) scope.declare(std::string("c") + kParties[i], found[i]);
    scope.declare("dpfile", "XX_" + mag + ".DBF");
}

// The table is passed on by its work area number, so it has to stay open until this returns.
void run_template(const std::string& report_file, xbase::WorkArea& table, const std::string& action,
                  const std::string& number) {
    const auto keyword = report_action(action);
    tolmirx::FRREPORTMANAGER fr;
    fr.SetVisualActions(2);
    fr.SetWorkArea("FR_DBF", table.number());
    fr.LoadFromFile(report_file);
    if (keyword)
        run_report(fr, *keyword, number);
    else
        tolmir::C_GRESKA("Programer", "Stop");
    fr.ClearDataSets();
    fr.DestroyFR();
}

}  // namespace docs
