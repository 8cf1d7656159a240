#include "tables/listings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/os/files.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/boxes.h"
#include "tables/data_files.h"
#include "tables/file_list.h"
#include "tables/service_boxes.h"
#include "tables/shared_lists.h"
#include "tables/text_listing.h"

namespace tables {
namespace {

namespace fs = std::filesystem;

std::string date_text(const std::tm& t) {
    char buf[48];
    if (session::session().century)
        std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    else
        std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", t.tm_mday, t.tm_mon + 1, t.tm_year % 100);
    return buf;
}

std::string date_of(std::time_t when) {
    std::tm t{};
    localtime_r(&when, &t);
    return date_text(t);
}

// A number with the decimals, right-aligned in the width.
std::string right(double value, int width, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, value);
    return buf;
}

std::string numbered(std::size_t n, const std::string& rest) { return text::pad_right(std::to_string(n), 3) + "  " + rest; }

// Keeps and selects again the work area selected at the call.
template <class F>
auto keeping_selection(F&& f) {
    const xbase::SelectionGuard keep;
    return f();
}

void show_lines(const std::vector<std::string>& lines, int margin) {
    TextListing listing(margin);
    for (const auto& l : lines) listing.line(l);
    show_listing(listing.close());
}

}  // namespace

std::string today_text() { return date_of(std::time(nullptr)); }

std::vector<std::string> files_listing(const std::string& code, const std::string& objekatime,
                                       const std::string& folder, const std::string& today) {
    std::vector<std::string> lines{"P R O D U C T I O N  -  D A T A B A S E  -  F I L E S", folder, " ",
                                   "za objekat: " + objekatime, today, " "};
    long long total_kb = 0;
    const std::vector<std::string> names = DATABASE_FILES(code);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string size = "--- NO FILE --- ";
        std::string date = today;
        const auto path = os::find_file(data_path(names[i]));
        std::error_code ec;
        if (path && fs::is_regular_file(*path, ec)) {
            const auto bytes = fs::file_size(*path, ec);
            const long long kb = std::max<long long>(1, static_cast<long long>(ec ? 0 : bytes / 1000));
            total_kb += kb;
            size = right(static_cast<double>(kb) / 1000.0, 12, 3) + " MB ";
            const auto changed = fs::last_write_time(*path, ec);
            if (!ec) {
                const auto sys = std::chrono::file_clock::to_sys(changed);
                date = date_of(std::chrono::system_clock::to_time_t(
                    std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys)));
            }
        }
        lines.push_back(numbered(i + 1, text::pad_right(names[i], 14) + "  " + text::pad_left(size, 16) + "  " + date));
    }
    lines.push_back(" ");
    lines.push_back("Svega KB = " + text::pad_left(std::to_string(total_kb), 12));
    lines.push_back("Svega MB = " + right(static_cast<double>(total_kb) / 1000.0, 12, 3));
    lines.push_back("END");
    return lines;
}

std::vector<std::string> content_listing(const std::string& code, const std::string& objekatime,
                                         const std::string& today) {
    std::vector<std::string> lines{
        "P R O D U C T I O N  -  D A T A B A S E  -  C O N T E N T",
        " ",
        "za objekat: " + objekatime,
        today,
        " ",
        "DATABAZA PROIZVODNJE ZA OBJEKAT: MAGACIN GOTOVIH PROIZVODA",
        "Databaza proizvodnje formira se samo za objekat firme tip P1",
        "        16. Proizvodi: zalihe u magacinu (PLC Planska Cena)",
        "koji se zadaje izborom tog objekta iz REGISTRA OBJEKATA FIRME",
        "Ako " + code + " nije magacin gotovih proizvoda operacije su blokirane",
        " ",
        "BAZA PODATAKA (DATABAZE) KOJOM SE UPRAVLJA OVIM PROGRAMOM:",
        "Baza podataka formira se za zadati magacin gotovih proizvoda " + code,
        "za programe za proizvodnju:",
        " ",
        "  1   PROIZVODNE RECEPTURE PROIZVODA (ZIN-TAK)",
        "  2   PROIZVODNI NALOZI (ZIN-TAK)",
        "  3   PROIZVODNA TREBOVANJA MATERIJALA ZA PROIZVODE (MAT)",
        " ",
        "  4.1 DNEVNI PAZARI IZ MALOPRODAJE SOPSTVENIH PROIZVODA (PRO)",
        "  4.2 EVIDENCIJA POLUPROIZVODA NA ZALIHAMA (PRO)",
        "  4.3 EVIDENCIJA OTPISA MATERIJALA I PROIZVODA (TAK-ZIN)",
        " ",
        "  5   PRIJEMNICE MATERIJALA I PRIJEMNICE PROIZVODA (MAT,PRO)",
        "  6   IZDATNICE MATERIJALA I IZDATNICE PROIZVODA (MAT,PRO)",
        " ",
        "  7.1 PROIZVODNA LISTA REZERVISANIH ARTIKALA (TAK-ZIN)",
        "  7.2 PROIZVODNA LISTA PORUČENIH ARTIKALA (TAK-ZIN)",
        "  7.3 PROIZVODNA LISTA ARTIKALA ZA REZERVISANJE (TAK-ZIN)",
        "  7.4 PROIZVODNA LISTA ARTIKALA ZA PORUČIVANJE (TAK-ZIN)",
        " ",
        "  8.1 NARUDŽBENICA ZA PROIZVODE PRIMLJENA OD KUPCA (TAK-ZIN)",
        "  8.2 PONUDA ZA KUPCA NA OSNOVU NARUDŽBENICE OD KUPCA (PRO)",
        "  8.3 PROFAKTURA ZA KUPCA NA OSNOVU NARUDŽBENICE OD KUPCA (PRO)",
        "  8.4 OTPREMNICA ZA KUPCA NA OSNOVU NARUDŽBENICE OD KUPCA (PRO)",
        "  8.5 FAKTURA ZA KUPCA NA OSNOVU NARUDŽBENICE OD KUPCA (PRO)",
        " ",
        " ",
    };
    int dbf = 0, dbt = 0, ntx = 0;
    const std::vector<std::string> entries = DATABASE_CONTENT(code);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        lines.push_back(numbered(i + 1, entries[i]));
        const std::string up = text::upper(entries[i]);
        if (up.find("DBF") != std::string::npos) ++dbf;
        if (up.find("DBT") != std::string::npos) ++dbt;
        if (up.find("NTX") != std::string::npos) ++ntx;
    }
    lines.push_back(" ");
    lines.push_back("Svega     = " + std::to_string(dbf + dbt + ntx));
    lines.push_back("Svega DBF = " + std::to_string(dbf));
    lines.push_back("Svega DBT = " + std::to_string(dbt));
    lines.push_back("Svega NTX = " + std::to_string(ntx));
    lines.push_back("END");
    return lines;
}

std::vector<std::string> missing_files(const std::string& code) {
    std::vector<std::string> missing;
    for (const auto& name : DATABASE_FILES(code))
        if (!data_file_exists(name)) missing.push_back(name);
    return missing;
}

std::vector<std::string> missing_listing(const std::vector<std::string>& missing, const std::string& objekatime) {
    std::vector<std::string> lines{"C O N T R O L", "PRODUCTION DATABASE", "za objekat:", objekatime, " ",
                                   "NEDOSTAJUĆI FAJLOVI:", " "};
    for (std::size_t i = 0; i < missing.size(); ++i) lines.push_back(numbered(i + 1, missing[i]));
    lines.insert(lines.end(), {" ", "END", " "});
    return lines;
}

FilesDeletion delete_database_files(const std::string& code) {
    FilesDeletion out;
    const std::vector<std::string> names = DATABASE_FILES(code);
    std::vector<std::string> tables;
    for (const auto& n : names)
        if (text::upper(n).ends_with(".DBF")) tables.push_back(n);
    const std::vector<std::string> held = tables_in_use(tables);
    if (!held.empty()) {
        out.busy = true;
        out.left = held;
        return out;
    }
    for (const auto& n : names) {
        const bool gone = is_shared_list_file(n) ? delete_warehouse_part(n, code) : erase_data_file(n);
        if (!gone) out.left.push_back(n);
    }
    return out;
}

void DATABASE_FILES_TO_TXTFILE(const std::string& code) {
    keeping_selection([&] {
        if (!is_warehouse_code(code)) return boxes::bad_warehouse_code(code);
        show_lines(files_listing(code, session::session().object.OBJEKATIME, tolmir::GDE_SAM(), today_text()), 2);
    });
}

void DATABASE_CONTENT_TO_TXTFILE(const std::string& code) {
    keeping_selection([&] {
        if (!is_warehouse_code(code)) return boxes::bad_warehouse_code(code);
        show_lines(content_listing(code, session::session().object.OBJEKATIME, today_text()), 2);
    });
}

void DATABASE_PROIZVODNJA_DELETEFILE() {
    keeping_selection([] {
        const std::string mag = session::session().object.MAG;
        if (!is_warehouse_code(mag)) return boxes::bad_warehouse_code(mag);
        const std::string title =
            "B R I S A N J E  F A J L O V A  B A Z E  P O D A T A K A  P R O I Z V O D N J E";
        std::string question;
        for (const char* l : {title.c_str(),
                              "Ova operacija obrisaće sa HDD diska računara nepovratno sve databaze fajlove",
                              "programa za proizvodnju: DBF fajlove, DBT fajlove i NTX fajlove kod programa",
                              "koji su prikazani u komandi [Content]", " ",
                              "Pre ove operacije bazu podataka proizvodnje treba arhivirati (kopirati) na neki",
                              "eksterni nosač podataka - u slučaju da želite da je sačuvate za dalju upotrebu."})
            question += std::string(l) + ";";
        if (!tolmirx::deletion_confirmed(
                [&] { return tolmir::C__NEDA(question, title, 0, {}, tolmir::Question::Deletion); }))
            return;
        const FilesDeletion d = delete_database_files(mag);
        if (d.busy) return boxes::table_busy(d.left.front());
        if (d.left.empty()) return boxes::notice("FAJLOVI BAZE PODATAKA ZA OBJEKAT " + mag + " OBRISANI SA HDD", "OK");
        boxes::passed_over("FAJLOVI BAZE PODATAKA ZA OBJEKAT " + mag + " NISU SVI OBRISANI", d.left, "STOP");
    });
}

bool DATABASE_PROIZVODNJA_IFFILE(bool messages, bool list) {
    return keeping_selection([&] {
        const std::string mag = session::session().object.MAG;
        if (!is_warehouse_code(mag)) {
            if (messages) boxes::bad_warehouse_code(mag);
            return false;
        }
        const std::vector<std::string> missing = missing_files(mag);
        if (missing.empty()) {
            if (messages) boxes::notice("FAJLOVI BAZE PODATAKA ZA OBJEKAT " + mag + " POSTOJE", "OK");
            return true;
        }
        if (messages) {
            boxes::notice("FAJLOVI BAZE PODATAKA ZA OBJEKAT " + mag + "\rNEDOSTAJE FAJLOVA " +
                              std::to_string(missing.size()),
                          "STOP");
        }
        if (list) STAMPAJ(missing);
        return false;
    });
}

void STAMPAJ(const std::vector<std::string>& missing) {
    show_lines(missing_listing(missing, session::session().object.OBJEKATIME), 6);
}

}  // namespace tables
