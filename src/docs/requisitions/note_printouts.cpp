/*
 * Prints goods-issue and goods-received notes as fixed-width text. A note's head is taken from its
 * warehouse's list table and its lines from the items table, amounts are converted by the exchange
 * rate, and header, table and footer go into a report file that is handed to the report viewer.
 * File prefixes and wording of the two families sit in two constant tables, so most of the code is
 * common to both. The rate is shared through the print variables: printing writes it there and the
 * table section writer reads it back. The section writers at the end work instead on areas already
 * open as ISPISAK and ISTAVKE.
 */
#include "docs/requisitions/note_printouts.h"

#include <map>

#include "docs/base/exchange_rate.h"
#include "docs/requisitions/goods_issue.h"
#include "docs/requisitions/requisition_common.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "maker/tolmirx_text_file.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

constexpr const char* kPrices = "9,999,999.99";   // m12
constexpr const char* kValues = "999,999,999.99";  // m14
constexpr const char* kChecks = "999,999,999,999.99";
// Column widths 5, 25, 3, 1, 3, 10, 12, 14, 12 and 14 with single blanks between them make 108
// characters. The row layout, the totals line, both headings and the footer count on these
// positions, so a width has to change in all of them together.
const std::string kRule =
    "----- ------------------------- --- - --- ---------- ------------ -------------- ------------ --------------";

// What tells the two families apart.
struct Family {
    // Joined with the warehouse code and ".DBF" to name the book, so "FS_" and code "05" would
    // give FS_05.DBF.
    const char* list_prefix;  // FS_ / KS_
    const char* items_prefix;
    // The `source` value with which the archive program calls the print entry; it is compared
    // exactly.
    const char* archive_source;
    const char* info;  // the box before each note
    const char* header_warehouse;
    const char* header_plant;
    const char* header_blank;  // lines 10 and 12
    const char* title;
    const char* made_from;
    const char* heading1;
    const char* heading2;
    const char* missing_list1;
    const char* missing_list2;
    const char* missing_list_title;
    const char* damaged1;
    const char* damaged2;
    const char* list_busy;
    const char* items_busy;
    // Completed with the note number; read_note puts "* " before it when the list has no head, and
    // leaves it bare when the items have no lines.
    const char* not_made;  // "Formiraj izdatnicu broj "
};

// Filled by position, and the fields are all of one type, so a swapped or forgotten string still
// compiles and shows up as a wrong text or file name. Keep the order of Family.
const Family kIssue{
    "FS_",
    "FT_",
    "ARHIVA IZDATNICA",
    "Izdatnica za magacin materijala:  ",
    "IZ MAGACINA MATERIJALA: ",
    "ZA PROIZVODNI POGON   : ",
    " ",
    "IZDATNICA MATERIJALA Br. ",
    "  Formirana automatski po PROIZVODNOM NALOGU i TREBOVANJU MATERIJALA Broj ",
    "SIFRA NAZIV ROBE - ARTIKLA      JMR T PDV   KOLICINA         CENA       VREDNOST         CENA       VREDNOST",
    "                                       %                  NABAVNA        NABAVNA     PROSEČNA       PROSEČNA",
    "OTVORI IZDATNICE MATERIJALA ZA MAGACIN MATERIJALA ",
    "STARTUJ PROGRAM ZA IZDATNICE MATERIJALA MAGACINA  ",
    "  - nema knjige izdatnica materijala",
    "OŠTEĆENI PODACI U IZDATNICAMA MATERIJALA MAGACINA ",
    "TREBA STARTOVATI PROGRAM ZA IZDATNICE MATERIJALA. ",
    "IZDATNICE SPISAK",
    "IZDATNICE STAVKE",
    "Formiraj izdatnicu broj ",
};

const Family kReceived{
    "KS_",
    "KT_",
    "ARHIVA PRIJEMNICA",
    "Prijemnica za magacin proizvoda:  ",
    "U MAGACIN GOTOVIH PROIZVODA: ",
    "IZ PROIZVODNOG POGONA FIRME: ",
    "",
    "PRIJEMNICA PROIZVODA Br. ",
    "Formirana automatski po PROIZVODNOM NALOGU Br. ",
    "SIFRA NAZIV ROBE - ARTIKLA      JMR T PDV   KOLIČINA         CENA       VREDNOST         CENA       VREDNOST",
    "                                       %                  PLANSKA        PLANSKA     PRODAJNA       PRODAJNA",
    "OTVORI PRIJEMNICE PROIZVODA ZA MAGACIN PROIZVODA ",
    "STARTUJ PROGRAM ZA PRIJEMNICE PROIZVODA MAGACINA ",
    "  - nema knjige prijemnica proizvoda",
    "OŠTEĆENI PODACI U PRIJEMNICAMA PROIZVODA MAGACINA ",
    "TREBA STARTOVATI PROGRAM ZA PRIJEMNICE PROIZVODA. ",
    "PRIJEMNICE SPISAK",
    "PRIJEMNICE STAVKE",
    "Formiraj prijemnicu broj ",
};

const Family& family_of(NoteFamily f) { return f == NoteFamily::Issue ? kIssue : kReceived; }

// Positional as well: the order has to follow the fields of FirmLines.
FirmLines session_firm() {
    const auto& s = session::session();
    return {s.firm.P_NAZIV, s.firm.P_LICE, s.firm.P_ADR, s.firm.P_MESTO, s.firm.P_TEL, s.firm.P_ZIRORN, s.firm.P_PORRN};
}

// The column pairs of a line: purchase and average for a goods-issue note,
// planned and selling for a goods-received one.
struct Columns {
    double first_price, first_value, second_price, second_value;
};
// CENA_VPR_ and VRED_VPR_ serve both families but change sides: they are the second pair of an
// issue note and the first pair of a received one.
Columns columns(NoteFamily f, const NotePrintLine& l) {
    if (f == NoteFamily::Issue) return {l.CENA_NAB_, l.VRED_NAB_, l.CENA_VPR_, l.VRED_VPR_};
    return {l.CENA_VPR_, l.VRED_VPR_, l.CENA_MPR_, l.VRED_MPR_};
}

// Each field is padded or pictured to its width in kRule; the "99" picture plus "%" fills the
// three-character tax column.
std::string line_of(NoteFamily f, const NotePrintLine& l) {
    const Columns c = columns(f, l);
    return text::pad_right(l.ROBS_, 5) + " " + text::pad_right(l.ROBN_, 25) + " " + text::pad_right(l.MERA_, 3) + " " + text::pad_right(l.TARI_, 1) + " " +
           text::transform(l.PPUP_, "99") + "% " + text::transform(l.KOLI_, "99,999.999") + " " +
           text::transform(c.first_price, kPrices) + " " + text::transform(c.first_value, kValues) + " " +
           text::transform(c.second_price, kPrices) + " " + text::transform(c.second_value, kValues);
}

// Both sides trimmed, as the books are searched.
bool same(std::string_view a, std::string_view b) { return text::trim(a) == text::trim(b); }

// The section writers' edge: the work areas they read, as the printout leaves
// them open.
xbase::WorkArea* note_list_area() { return xbase::area("ISPISAK"); }
// Null when no area is open under that alias; the section writers then return no lines.
xbase::WorkArea* note_items_area() { return xbase::area("ISTAVKE"); }

}  // namespace

NoteHead note_head(const xbase::WorkArea& a) {
    return {a.str("BRJ0_"), a.date("DAT0_"), a.str("BRJ1_"), a.str("MAGS_"),
            a.str("MAGN_"), a.str("DOBS_"),  a.str("DOBN_")};
}

// Prices and values pass through the rate, while the quantity KOLI_ and the percentage PPUP_ are
// taken as stored.
NotePrintLine note_line(const xbase::WorkArea& a, double kurs) {
    NotePrintLine l;
    l.ROBS_ = a.str("ROBS_");
    l.ROBN_ = a.str("ROBN_");
    l.MERA_ = a.str("MERA_");
    l.TARI_ = a.str("TARI_");
    l.PPUP_ = a.num("PPUP_");
    l.KOLI_ = a.num("KOLI_");
    l.CENA_NAB_ = in_currency(a.num("CENA_NAB_"), kurs);
    l.CENA_VPR_ = in_currency(a.num("CENA_VPR_"), kurs);
    l.CENA_MPR_ = in_currency(a.num("CENA_MPR_"), kurs);
    l.VRED_NAB_ = in_currency(a.num("VRED_NAB_"), kurs);
    l.VRED_VPR_ = in_currency(a.num("VRED_VPR_"), kurs);
    l.VRED_MPR_ = in_currency(a.num("VRED_MPR_"), kurs);
    return l;
}

// Left labels take 11 characters and the firm's data 42, so the right-hand block starts after 53
// characters on every line that has one. The result is 13 lines for either family.
std::vector<std::string> note_header(NoteFamily family, const NoteHead& h, const FirmLines& f) {
    const Family& t = family_of(family);
    const std::string dashes(30, '-');
    return {
        " ",
        text::pad_right(h.BRJ0_, 12),
        "FIRMA     :" + text::pad_right(f.P_NAZIV, 42) + t.header_warehouse + h.MAGS_,
        "          :" + text::pad_right(f.P_LICE, 42) + h.MAGN_,
        "ADRESA    :" + text::pad_right(f.P_ADR, 42) + dashes,
        "MESTO     :" + text::pad_right(f.P_MESTO, 42) + t.header_plant + h.DOBS_,
        "TELEFONI  :" + text::pad_right(f.P_TEL, 42) + text::pad_right(h.DOBN_, 25),
        "RACUN     :" + text::pad_right(f.P_ZIRORN, 42) + dashes,
        "PIB       :" + text::pad_right(f.P_PORRN, 42),
        t.header_blank,
        t.title + text::trim(h.BRJ0_) + " " + session_date(h.DAT0_),
        t.header_blank,
        t.made_from + h.BRJ1_,
    };
}

// The lines must arrive already converted: `kurs` is merely printed here. Totals add up the line
// values rather than price times quantity, and an empty list gives zero totals.
std::vector<std::string> note_table(NoteFamily family, const std::vector<NotePrintLine>& lines, double kurs) {
    const Family& t = family_of(family);
    std::vector<std::string> out{kRule, t.heading1, t.heading2, kRule};
    double first = 0, second = 0;
    for (const NotePrintLine& l : lines) {
        out.push_back(line_of(family, l));
        const Columns c = columns(family, l);
        first += c.first_value;
        second += c.second_value;
    }
    out.push_back(kRule);
    // 6 + 25 + 35 characters put the first total at offset 66, under the first value column; its
    // 14 characters and 14 blanks put the second at offset 94, under the other one.
    out.push_back(std::string(6, ' ') + text::pad_right("Devizni kurs = " + general_number(kurs), 25) + std::string(35, ' ') +
                  text::transform(first, kValues) + std::string(14, ' ') + text::transform(second, kValues));
    out.push_back(" ");
    // Repeats the two totals under each other, in a picture four characters wider, for comparing
    // planned value with price-list value.
    if (family == NoteFamily::Received) {
        out.push_back("      KONTROLA: 1. Planska vrednost      " + text::transform(first, kChecks));
        out.push_back("                2. Vrednost po cenovniku " + text::transform(second, kChecks));
        out.push_back(" ");
    }
    return out;
}

// Both signature lines come to the table's 108 characters: 6 + 95 + 7 and 33 + 42 + 33.
std::vector<std::string> note_footer() {
    return {"IZDAO:" + std::string(95, ' ') + "PRIMIO:", " ", std::string(33, '_') + std::string(42, ' ') + std::string(33, '_'),
            "VENTORIX™"};
}

std::vector<std::string> note_text(NoteFamily family, const NotePrint& p) {
    std::vector<std::string> out = note_header(family, p.head, p.firm);
    for (auto& part : {note_table(family, p.lines, p.kurs), note_footer()}) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Expects print.kurs to be set beforehand, since the lines are converted while they are read;
// fills print.head and print.lines. A missing list table is told as a book not opened yet, a
// missing items table beside an existing list as damaged data.
ops::Outcome read_note(NoteFamily family, const NoteToPrint& note, NotePrint& print) {
    const Family& t = family_of(family);
    const std::string& shown = note.IMAG;
    const std::string number = text::trim(note.IBROJ);
    // A code that is no warehouse code names no file: its book is missing.
    const auto code = material_warehouse_code(note.IMAG);
    if (!code || !tables::data_file_exists(t.list_prefix + *code + ".DBF"))
        return ops::Outcome::refused(std::string(t.missing_list1) + shown + ";" + t.missing_list2 + shown,
                                     "Magacin " + shown + t.missing_list_title);
    if (!tables::data_file_exists(t.items_prefix + *code + ".DBF"))
        return ops::Outcome::refused(std::string(t.damaged1) + shown + ";" + t.damaged2 + ";" +
                                         "TREBA IZVRŠITI OPERACIJU REKONSTRUKCIJA PODATAKA  ",
                                     "OSTEĆENJE PODATAKA");
    const std::string not_made = t.not_made + number + ";";
    const std::string title = "MAGACIN " + shown;
    {
        // The block ends the list's table set before the items are opened, so the two are not held
        // together.
        xbase::SetResult list = xbase::open_set(
            {data_table(t.list_prefix + *code + ".DBF", "ISPISAK", xbase::OpenMode::Shared, {}, t.list_busy)});
        if (!list) return ops::Outcome::of(list);
        xbase::WorkArea& a = list.set[0];
        bool found = false;
        // The step's skip still runs once after the match, so the head has to be copied inside the
        // loop.
        for (a.go_top(); !a.eof() && !found; a.skip())
            if (!a.deleted() && same(a.str("BRJ0_"), number)) {
                print.head = note_head(a);
                found = true;
            }
        if (!found) return ops::Outcome::refused("* " + not_made, title);
    }
    xbase::SetResult items = xbase::open_set(
        {data_table(t.items_prefix + *code + ".DBF", "ISTAVKE", xbase::OpenMode::Shared, {}, t.items_busy)});
    if (!items) return ops::Outcome::of(items);
    // Lines are collected in file order over the whole table, because nothing here relies on an
    // index.
    print.lines.clear();
    {
        tolmir::WaitBox wait;
        xbase::WorkArea& a = items.set[0];
        for (a.go_top(); !a.eof(); a.skip())
            if (!a.deleted() && same(a.str("BRJ0_"), number)) print.lines.push_back(note_line(a, print.kurs));
    }
    // A head without lines is refused, so no empty table gets printed.
    if (print.lines.empty()) return ops::Outcome::refused(not_made, title);
    return ops::Outcome::done();
}

ops::Outcome print_note(NoteFamily family, const NoteToPrint& note, const std::string& akcija, const FirmLines& firm,
                        double& kurs) {
    NotePrint print;
    print.firm = firm;
    kurs = DEVIZNI___KURS();
    // A rate of 1 or less counts as 1: 0 or 0.5 prints unconverted amounts, 117.5 is used as it
    // is. The caller's `kurs` keeps the rate as it was returned.
    print.kurs = kurs > 1 ? kurs : 1;
    try {
        ops::Outcome read = read_note(family, note, print);
        if (!read.ok()) return read;
    } catch (const xbase::Error& e) {
        // Covers errors raised while either table is read, although the text names the items
        // table.
        return ops::Outcome::failed(std::string(family_of(family).items_busy) + ";" + dialogs::failure_text(e), "OSTEĆENJE PODATAKA");
    }
    const std::string file = tolmirx::CTXT();
    {
        // The scope closes the file and removes the wait box before the report is shown; a failed
        // close stops here, so a partly written file is not passed on.
        tolmir::WaitBox wait("Formira se...");
        tolmirx::ReportFile out(file, 1);
        for (const std::string& l : note_text(family, print)) out.line(l);
        if (!out.close()) return ops::Outcome::failed("Izveštaj se ne može upisati:;" + file);
    }
    // "STAMPA" selects mode 2; any other action, such as the default "PREGLED", gives mode 1.
    tolmirx::ETXTFILE2FASTREPORT(file, {}, akcija == "STAMPA" ? 2 : 1, "Consolas", 8, "P");
    return ops::Outcome::done();
}

// Done means that the notes were gone through, not that each was printed: a refusal of one note is
// shown in its own box and the loop moves on to the next warehouse.
ops::Outcome print_issue_notes_of_order(const std::string& mag, const std::string& order_number,
                                        const std::string& akcija, const FirmLines& firm, double& kurs) {
    const std::string lines_file = "TT_" + mag + ".DBF";
    if (!material_warehouse_code(mag) || !tables::data_file_exists(lines_file))
        return ops::Outcome::refused("Nema Trebovanja materijala broj " + order_number);
    // One note per warehouse, in ascending code order, numbered from the
    // first line of the warehouse. Codes are read as the note maker pads them.
    std::map<std::string, std::string> warehouses;  // code -> that line's BRJ0_
    {
        // Closed at the end of the block, before the notes open their own tables.
        xbase::SetResult lines = xbase::open_set(
            {data_table(lines_file, "TS", xbase::OpenMode::Shared, {}, "TREBOVANJE MATERIJALA")});
        if (!lines) return ops::Outcome::of(lines);
        tolmir::WaitBox wait;
        xbase::WorkArea& a = lines.set[0];
        for (a.go_top(); !a.eof(); a.skip()) {
            if (a.deleted() || !same(a.str("BRJ0_"), order_number)) continue;
            const std::string stored = a.str("OPST_");
            // try_emplace keeps the number of the first line per warehouse and ignores later ones.
            // Spellings that pad to the same code share one entry; a value that is no warehouse
            // code is kept as stored, so that it still gets its message.
            warehouses.try_emplace(material_warehouse_code(stored).value_or(stored), a.str("BRJ0_"));
        }
    }
    if (warehouses.empty())
        return ops::Outcome::refused("Trebovanje broj " + order_number + ";" + "nije ispravno formirano.  " + ";" +
                                         "Štampa Izdatnice nemoguća." + ";",
                                     "STOP", "V");
    for (const auto& [code, number] : warehouses) {
        // For a value that is no warehouse code the number is put together by hand, merely to have
        // one to show: print_note then ends in the missing-book refusal.
        const std::string note_number =
            material_warehouse_code(code) ? BROJ_IZDATNICE(code, number) : "I" + code + "-" + text::mid(number, 4, 4);
        tolmir::C__PORUKA(kIssue.info + code);
        ops::show(print_note(NoteFamily::Issue, {code, note_number}, akcija, firm, kurs));
    }
    return ops::Outcome::done();
}

// One instance for the whole process, returned by reference, so what a caller sets or a printout
// writes stays for the next call.
NotePrintVariables& note_print_variables() {
    static NotePrintVariables v;
    return v;
}

namespace {

// Shared body of the two menu entries. A source other than the production order or the family's
// archive does nothing, and so does a call with no selected order; neither shows a message.
void print_entry(NoteFamily family, const std::string& akcija, const std::string& source) {
    const Family& t = family_of(family);
    const bool from_order = source == "PROIZVODNI NALOG";
    if (!from_order && source != t.archive_source) return;
    xbase::SelectionGuard keep;
    // Taken before any table is opened, while the caller's work area is still the selected one.
    const auto caller = ops::OrderRef::selected();
    if (!caller) return;
    // A reference, so the rate found during printing lands in the shared variables for
    // table_of_area.
    double& kurs = note_print_variables().kurs;
    const FirmLines firm = session_firm();
    try {
        // An order can draw on several material warehouses, hence a run of issue notes; the other
        // cases print a single note.
        if (from_order && family == NoteFamily::Issue) {
            ops::show(print_issue_notes_of_order(session::session().object.MAG, caller->BRJ0_, akcija, firm, kurs));
        } else {
            const std::string stored = caller->str("MAGS_");
            const std::string code = material_warehouse_code(stored).value_or(stored);
            // From an order, which here can only mean the received family, the note number is
            // built as "K", the warehouse code, "-" and four characters of the order number from
            // position 4. From the archive the record's own number is used.
            const std::string number = from_order ? "K" + code + "-" + text::mid(caller->BRJ0_, 4, 4) : caller->BRJ0_;
            tolmir::C__PORUKA(t.info + code);
            ops::show(print_note(family, {code, number}, akcija, firm, kurs));
        }
    } catch (const xbase::Error& e) {
        ops::show(ops::Outcome::failed(dialogs::failure_text(e), "OSTEĆENJE PODATAKA"));
    }
    dialogs::ui().drop_typeahead();
}

// Takes warehouse, number and action from the shared variables, which the caller must have set,
// and writes the rate back into them.
bool print_from_variables(NoteFamily family) {
    xbase::SelectionGuard keep;
    NotePrintVariables& v = note_print_variables();
    return ops::show(print_note(family, {v.IMAG, v.IBROJ}, v.akcija, session_firm(), v.kurs));
}

std::vector<std::string> header_of_area(NoteFamily family, const xbase::WorkArea* a) {
    if (!a) return {};
    return note_header(family, note_head(*a), session_firm());
}

// Takes the live records of the area without comparing note numbers. No rate is passed to
// note_line, so its declared default applies, while the rate printed under the table is the one
// left in the shared variables.
std::vector<std::string> table_of_area(NoteFamily family, xbase::WorkArea* a) {
    if (!a) return {};
    std::vector<NotePrintLine> lines;
    a->eval([&](xbase::WorkArea& r) {
        if (!r.deleted()) lines.push_back(note_line(r));
    });
    return note_table(family, lines, note_print_variables().kurs);
}

}  // namespace

// With no action given the note is previewed under "PREGLED"; the source is passed on unchanged
// and decides whether anything happens.
void IZDATNICU_STAMPAJ(const std::optional<std::string>& akcija, const std::string& source) {
    print_entry(NoteFamily::Issue, akcija.value_or("PREGLED"), source);
}
void PRIJEMNICU_STAMPAJ(const std::optional<std::string>& akcija, const std::string& source) {
    print_entry(NoteFamily::Received, akcija.value_or("PREGLED"), source);
}

// True or false is whatever ops::show makes of the outcome, after it has been shown.
bool IZDATNICU_STAMPAJ2() { return print_from_variables(NoteFamily::Issue); }
bool PRIJEMNICU_STAMPAJ2() { return print_from_variables(NoteFamily::Received); }

// These six give the note in sections, header, table and footer per family; the footer needs no
// open area.
std::vector<std::string> IZDATNICA_NASLOV() { return header_of_area(NoteFamily::Issue, note_list_area()); }
std::vector<std::string> IZDATNICA_TABELA() { return table_of_area(NoteFamily::Issue, note_items_area()); }
std::vector<std::string> IZDATNICA_KRAJ() { return note_footer(); }
std::vector<std::string> PRIJEMNICA_NASLOV() { return header_of_area(NoteFamily::Received, note_list_area()); }
std::vector<std::string> PRIJEMNICA_TABELA() { return table_of_area(NoteFamily::Received, note_items_area()); }
std::vector<std::string> PRIJEMNICA_KRAJ() { return note_footer(); }

}  // namespace docs
