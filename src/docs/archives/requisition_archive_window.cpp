#include "docs/archives/requisition_archive_window.h"

#include <cctype>
#include <cstdio>

#include "docs/archives/archive_deletion.h"
#include "docs/base/exchange_rate.h"
#include "docs/requisitions/requisition_common.h"
#include "docs/requisitions/requisition_printout.h"
#include "docs/requisitions/requisition_report.h"
#include "docs/base/settings_keys.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "maker/tolmirx_text_file.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"
#include "platform/text/typed.h"
#include "platform/xbase/error.h"
#include "session/session.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"

namespace docs {

ArchiveWindow requisition_archive(const std::string& mag, double kurs) {
    ArchiveWindow a;
    a.title = "ARHIVA PROIZVODNIH TREBOVANJA MATERIJALA";
    a.heading = "ARHIVA PROIZVODNIH TREBOVANJA";
    a.list_file = "TS_" + mag + ".DBF";
    a.lines_file = "TT_" + mag + ".DBF";
    a.busy_name = "ARHIVA TREBOVANJA";
    a.columns = {
        {"Broj;dokumenta", "BRJ0_", 12, {}, 1, "Kolona Broj dokumenta : Broj Proizvodnog naloga"},
        {"Datum;dokumenta", "DAT0_", 12, {}, 1, "Kolona datum dokumenta : Datum Proizvodnog naloga"},
        {"Ukupan iznos", "ZBIR_", 0, "9,999,999,999.99", kurs,
         "Kolona Ukupan iznos : Ukupan iznos cene materijala za ovaj Proizvodni nalog"},
        {"I", "FLAG_", 1, {}, 1,
         "Kolona I = x : Formirana je Izdatnica materijala iz magacina materijala u proizvodnju"},
    };
    a.print = [](const std::string& action) { (void)PRINT_TREBOVANJE(action); };
    a.remove = [](const ArchiveRecord& r, const std::function<void()>& close_list) { (void)OBRISI1(r, close_list); };
    a.by_number = [](xbase::WorkArea&) { (void)BROJ1(); };
    a.by_date = [](xbase::WorkArea&) { (void)DATUM1(); };
    a.help = HELP1;
    return a;
}

const std::vector<std::string>& requisition_archive_help() {
    static const std::vector<std::string> lines = {
        "   ARHIVA PROIZVODNIH TREBOVANJA MATERIJALA",
        "   ========================================",
        "",
        "   Funkcija arhive je da u digitalnom obliku čuva proizvodna dokumenta:",
        "",
        "             PROIZVODNA TREBOVANJA MATERIJALA",
        "",
        "   koja se iz programa formiraju za svaki od Proizvodnih Naloga iz operacije:",
        "",
        "            [ 1. Formiranje Trebovanja Materijala za ovaj nalog ]",
        "",
        "   Ta dokumenta se iz arhive mogu pregledati u digitalnom obliku i mogu se",
        "   odštampati na papiru, kako bi se kao sastavni deo, takođe odštampanog",
        "   Proizvodnog Naloga, mogla poslati u proizvodni pogon kao radna-proizvodna",
        "   dokumentacija.",
        "",
        "   Iz postojećeg Proizvodnog Naloga i iz postojećih Receptura Proizvoda",
        "   za proizvode upisane u taj proizvodni nalog, program formira Proizvodno",
        "   Trebovanje materijala odnosno spisak potrebnog materijala za proizvodnju",
        "   svih proizvoda po količinama iz Proizvodnog Naloga.",
        "",
        "   Formirano Proizvodno Tebovanje Materijala program upisuje u Arhivu",
        "   trebovanja materijala pod istim brojem i datumom koji ima i Proizvodni",
        "   Nalog.",
        "",
        "   U arhivi Trebovanja Materijala svaki od ovih dokumenata Trebovanja trajno",
        "   se čuva, a može se pregledati i štampati i može se obrisati iz arhive.",
        "   Takođe, podaci iz arhive trebovanja koriste se za formiranje proizvodnih",
        "   analiza i izveštaja.",
        "",
    };
    return lines;
}

ArchiveBook requisition_book(const std::string& mag) {
    return {"TS_" + mag + ".DBF",
            "TT_" + mag + ".DBF",
            {{"TS_" + mag + "_B.NTX", "BRJ0_"}, {"TS_" + mag + "_D.NTX", "DAT0_"}},
            {{"TT_" + mag + "_B.NTX", "BRJ0_"}},
            "ARHIVA TREBOVANJA",
            "TREBOVANJE",
            "OBRIŠI PROIZVODNO TREBOVANJE ",
            "NIJE OBRISANO TREBOVANJE ",
            "Arhiva trebovanja je u međuvremenu promenjena."};
}

ops::Outcome delete_requisition(const std::string& mag, const ArchiveRecord& record) {
    const ArchiveBook book = requisition_book(mag);
    try {
        return delete_archived(book, record);
    } catch (const xbase::Error& e) {
        return ops::Outcome::failed(std::string("NIJE OBRISANO TREBOVANJE;") + dialogs::failure_text(e), book.list_name);
    }
}

std::string searched_number(const std::string& mag, const std::string& answer) {
    const double v = text_number(answer);
    const long n = v > 0 && v < 10000 ? long(v) : 0;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04ld", n);
    return "X" + mag + "-" + digits;
}

bool find_number(xbase::WorkArea& list, const std::string& mag, const std::string& searched) {
    const std::uint32_t kept = list.recno();
    const std::string tail = text::mid(searched, 1);  // mag + "-" + digits
    for (list.go_top(); !list.eof(); list.skip()) {
        const std::string n = text::trim(list.str("BRJ0_"));
        if (n.size() == tail.size() + 1 && std::isalpha(static_cast<unsigned char>(n[0])) && n.substr(1) == tail &&
            text::left(tail, mag.size()) == mag)
            return true;
    }
    list.go_to(kept);
    return false;
}

std::optional<xbase::Date> parse_date(const std::string& t) {
    const std::optional<xbase::Date> d = text::read_date(t);
    if (!d || !d->ok()) return std::nullopt;  // a text of dots alone is no date to search
    return d;
}

bool find_date(xbase::WorkArea& list, const xbase::Date& date) {
    const std::uint32_t kept = list.recno();
    for (list.go_top(); !list.eof(); list.skip())
        if (list.date("DAT0_") == date) return true;
    list.go_to(kept);
    return false;
}

bool ARHIVA_TREBOVANJA() {
    const std::string mag = session::session().object.MAG;
    if (!material_warehouse_code(mag)) {
        refuse_warehouse_code(mag);
        return false;
    }
    return run_archive(requisition_archive(mag, DEVIZNI___KURS()));
}

void HELP1() {
    const std::string file = tolmirx::CTXT();
    {
        tolmirx::ReportFile out(file);
        for (const std::string& l : requisition_archive_help()) out.line(l);
        out.line("");
        (void)out.close();
    }
    tolmirx::C_EDIT(file, "ARHIVA PROIZVODNIH TREBOVANJA MATERIJALA", {},
                    tolmir::FONT_CODEPAGE(10, "Consolas", 238, false));
    dialogs::ui().drop_typeahead();
}

bool OBRISI1(const ArchiveRecord& record, const std::function<void()>& close_list) {
    const std::string mag = session::session().object.MAG;
    if (!material_warehouse_code(mag)) return false;
    return confirm_and_delete(
        requisition_book(mag), record, close_list, [&] { return delete_requisition(mag, record); },
        [] { (void)tables::TREBOVANJE_INDEKSI(); });
}

bool BROJ1() {
    xbase::WorkArea* list = xbase::area(kArchiveAlias);
    const std::string answer = tolmirx::EUPIS0("    ", "Broj dokumenta", "Nađi broj|dokumenta:");
    if (text::is_blank(answer) || !list) return false;
    const std::string mag = session::session().object.MAG;
    const std::string searched = searched_number(mag, answer);
    if (!find_number(*list, mag, searched)) tolmir::C__GRESKA("Ne postoji broj " + searched);
    return true;
}

bool DATUM1() {
    xbase::WorkArea* list = xbase::area(kArchiveAlias);
    std::optional<xbase::Date> date;
    for (;;) {
        const std::string answer = tolmirx::EUPIS0("          ", "Datum dokumenta", "Nađi datum|DD.MM.GGGG");
        if (text::is_blank(answer) || !list) return false;
        date = parse_date(answer);
        if (date) break;
        tolmir::C__GRESKA("Neispravan datum;" + text::trim(answer));
    }
    if (!find_date(*list, *date)) tolmir::C__GRESKA("Ne postoji datum " + session_date(*date));
    return true;
}

}  // namespace docs
