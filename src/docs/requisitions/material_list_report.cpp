/*
 * Prints a material list, either of missing materials to order or of stock to reserve, through a
 * report template. print_list first copies the lines of the selected list into a temporary table,
 * while print_lines_file starts from a file the caller names. Both end in list_report, which makes
 * a working copy, declares the header, texts and rate as named values, adjusts the prices in the
 * copy and runs the template. The kind string is passed through every step and decides the tables,
 * titles and messages.
 */
#include "docs/requisitions/material_list_report.h"

#include <ctime>

#include "docs/base/exchange_rate.h"
#include "docs/requisitions/report_run.h"
#include "docs/requisitions/requisition_common.h"
#include "docs/requisitions/requisition_printout.h"
#include "docs/base/settings_keys.h"
#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"
#include "platform/os/files.h"
#include "platform/report/named_values.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "session/session.h"

namespace docs {
namespace {

// The comparison is exact, and any other kind is handled as a reservation.
bool order_kind(const std::string& kind) { return kind == kOrderListKind; }

// For mag "01" this gives "2T_01.DBF" for an order and "1T_01.DBF" for a reservation; list_table
// differs only in the letter S.
std::string lines_table(const std::string& mag, const std::string& kind) {
    return (order_kind(kind) ? "2T_" : "1T_") + mag + ".DBF";
}
std::string list_table(const std::string& mag, const std::string& kind) {
    return (order_kind(kind) ? "2S_" : "1S_") + mag + ".DBF";
}

std::string now_text() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char clock[16];
    std::strftime(clock, sizeof clock, "%H:%M:%S", &t);
    // tm counts years from 1900 and months from 0. The date is built as an xbase::Date so that
    // session_date decides how it is written.
    const xbase::Date today{std::chrono::year{t.tm_year + 1900}, std::chrono::month{unsigned(t.tm_mon + 1)},
                            std::chrono::day{unsigned(t.tm_mday)}};
    return session_date(today) + " " + clock;
}

ops::Outcome shown_failure(const xbase::Error& e, const std::string& kind) {
    return ops::Outcome::failed((order_kind(kind) ? std::string("PORUDŽBINE;") : std::string("REZERVACIJE;")) + dialogs::failure_text(e),
                                "PODACI OŠTEĆENI");
}

// Returns false when no list is selected, when the warehouse code is unusable or when a table is
// busy. Other refusals and failures are shown and still return true, so true does not mean that
// something was printed.
bool print_list(const std::string& action, const std::string& kind) {
    xbase::SelectionGuard keep;
    const auto list = ops::OrderRef::selected();
    if (!list) return false;
    const std::string mag = session::session().object.MAG;
    if (!material_warehouse_code(mag)) return false;
    report::NamedValues::Scope scope(report::named_values());
    scope.declare("trebovanje_spisak", list_table(mag, kind));
    scope.declare("trebovanje_stavke", lines_table(mag, kind));
    scope.declare("kurs", DEVIZNI___KURS());
    // Must outlive list_report, which reads the copy registered here.
    TempFiles temp;
    const std::string copy = temp.add(tolmir::GDE_TMP("p1") + ".DBF");
    scope.declare("pomocna", copy);
    ops::Outcome out = ops::Outcome::failed({});
    try {
        out = copy_list_lines(mag, kind, list->BRJ0_, copy);
        // The report runs only if the copy succeeded; otherwise the outcome of the copy is the one
        // shown.
        if (out.ok()) out = list_report(*list, copy, action, kind, mag);
    } catch (const xbase::Error& e) {
        out = shown_failure(e, kind);
    }
    ops::show(out);
    return out.ok() || out.kind() != ops::Outcome::Kind::Busy;
}

// Takes the lines as they are in the given file, without filtering by list number. The selected
// record supplies only the header, and the outcome is shown but not returned.
void print_lines_file(const std::string& lines_file, const std::string& action, const std::string& kind) {
    xbase::SelectionGuard keep;
    const auto list = ops::OrderRef::selected();
    if (!list) return;
    const std::string mag = session::session().object.MAG;
    ops::Outcome out = ops::Outcome::failed({});
    try {
        out = list_report(*list, lines_file, action, kind, mag);
    } catch (const xbase::Error& e) {
        out = shown_failure(e, kind);
    }
    ops::show(out);
}

}  // namespace

// The time is passed in, so the texts depend on the arguments alone. The three strings go in by
// position: two titles, then the body.
ListTexts list_texts(const std::string& kind, const std::string& date_and_time) {
    if (order_kind(kind))
        return {"LISTA MATERIJALA KOJI NEDOSTAJE NA ZALIHAMA", "(podaci za formiranje porudžbenice materijala)",
                "Materijal u količinama koje su date na ovoj listi ne postoji trenutno na zalihama magacina "
                "materijala i treba ga nabaviti za izvršenje ovog proizvodnog naloga. Vreme kreiranja ove liste je: " +
                    date_and_time};
    return {"LISTA MATERIJALA ZA REZERVISANJE NA ZALIHAMA", "(podaci za formiranje rezervacije materijala)",
            "Materijal u količinama koje su date na ovoj listi postoji trenutno na zalihama magacina materijala i "
            "treba ga rezervisati za izvršenje ovog proizvodnog naloga. Vreme kreiranja ove liste je: " +
                date_and_time};
}

// Copies the undeleted lines whose BRJ0_ matches number. Finding none is not an error: the outcome
// is still done.
ops::Outcome copy_list_lines(const std::string& mag, const std::string& kind, const std::string& number,
                             const std::string& copy) {
    xbase::SetResult r = xbase::open_set({data_table(lines_table(mag, kind), "xSTAVKE", xbase::OpenMode::Shared, {},
                                                     order_kind(kind) ? "PORUDŽBINE" : "REZERVACIJE")});
    if (!r) return ops::Outcome::of(r);
    tolmir::WaitBox wait;
    xbase::WorkArea& a = r.set[0];
    a.go_top();
    xbase::copy_to(a, copy, {}, xbase::Scope::all().where([&](xbase::WorkArea& w) {
        return !w.deleted() && same_number(w.str("BRJ0_"), number);
    }));
    return ops::Outcome::done();
}

ops::Outcome list_report(const ops::OrderRef& list, const std::string& lines_file, const std::string& action,
                         const std::string& kind, const std::string& mag) {
    TempFiles temp;
    // A second copy, because the prices are overwritten below and the caller's lines file must
    // keep its own.
    const std::string data = temp.add(tolmir::GDE_TMP("fd") + ".DBF");
    {
        // A name with a slash or backslash is opened as given, such as "/tmp/x.DBF"; a bare one
        // such as "2T_01.DBF" goes through data_table.
        const bool full_path = lines_file.find_first_of("/\\") != std::string::npos;
        xbase::TableSpec wanted =
            full_path ? xbase::TableSpec{lines_file, "radna", xbase::OpenMode::Shared, {}, "LISTA MATERIJALA"}
                      : data_table(lines_file, "radna", xbase::OpenMode::Shared, {}, "LISTA MATERIJALA");
        xbase::SetResult lines = xbase::open_set({wanted});
        if (!lines) return ops::Outcome::of(lines);
        lines.set[0].go_top();
        xbase::copy_to(lines.set[0], data);
    }

    report::NamedValues::Scope scope(report::named_values());
    declare_header(scope, list);
    scope.declare("FR_DBF", data);
    const bool hide_prices = read_logical(keys::ne_prikazuj_cene);
    const double rate = DEVIZNI___KURS();
    scope.declare("ne_prikazuj_cene", hide_prices);
    scope.declare("devizni_kurs", rate);
    const ListTexts texts = list_texts(kind, now_text());
    scope.declare("naslov_obrasca1", texts.naslov_obrasca1);
    scope.declare("naslov_obrasca2", texts.naslov_obrasca2);
    scope.declare("tekst", texts.tekst);
    scope.declare("fr3_fajl", std::string(kListTemplate));
    declare_parties(scope, mag, list.BRJ0_);

    // Exclusive, since this working copy is written to and belongs to this run alone.
    xbase::SetResult fr_dbf = xbase::open_set({xbase::TableSpec{data, "FR_DBF", xbase::OpenMode::Exclusive, {}, {}}});
    if (!fr_dbf) return ops::Outcome::of(fr_dbf);
    xbase::WorkArea& t = fr_dbf.set[0];
    for (t.go_top(); !t.eof(); t.skip()) {
        for (const char* f : {"CENA_NAB_", "CENA_VPR_", "VRED_NAB_", "VRED_VPR_"}) {
            // Lists need not have all four price fields; a missing one is passed over.
            if (t.field_index(f) < 0) continue;
            // The field's two decimals take the quotient as it is.
            const double v = hide_prices ? 0.0 : t.num(f);
            // Divides only when the rate is above 1, so a rate of 0 cannot cause a division by
            // zero and 1 changes nothing. At a rate of 117, a price of 234.00 becomes 2.00. Hidden
            // prices are stored as 0, so the amounts are not in the data the template receives.
            t.put(f, xbase::Value(rate > 1 ? v / rate : v));
        }
    }
    // The loop ends past the last record, so the table is rewound before the template gets it.
    t.go_top();

    const std::string report_file = tolmir::GDE_EXE() + "/REPORT/" + kListTemplate;
    scope.declare("report_file", report_file);
    scope.declare("lShowCustName", false);
    if (!os::file_exists(report_file)) {
        tolmir::C_GRESKA(report_file, "Ne postoji report fajl:");
        // Carries no text because C_GRESKA has already told the user which file is lacking.
        return ops::Outcome::refused();
    }
    // Runs while the table is open and the named values and temporary file still exist; all of
    // them end with this function.
    run_template(report_file, t, action, text::trim(list.BRJ0_));
    return ops::Outcome::done();
}

bool PRINT_REZERVACIJE(const std::string& action) { return print_list(action, "REZERVACIJA"); }
bool PRINT_PORUDZBINA(const std::string& action) { return print_list(action, kOrderListKind); }

// Does the same as STAMPA_BARCOD_PORUDZBINE: the kind argument, not the function called, chooses
// the texts.
void STAMPA_BARCOD_REZERVACIJE(const std::string& lines_file, const std::string& action, const std::string& kind) {
    print_lines_file(lines_file, action, kind);
}
void STAMPA_BARCOD_PORUDZBINE(const std::string& lines_file, const std::string& action, const std::string& kind) {
    print_lines_file(lines_file, action, kind);
}

}  // namespace docs
