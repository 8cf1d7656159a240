/*
 * Gathers the shared helpers behind the program's windows: text viewing, one-field entries,
 * periods, standard looks, deletion checks, help and the period of a table. Text files reach the
 * viewer through show_file, which reads them with read_text_file and so converts them to UTF-8
 * first. Text and date entries go through one_field, while the number entry builds its own prompt
 * because it needs a mask. Switches such as deletion and permissions are read from the settings
 * file at each call, so a changed setting works at once. The state kept here between calls is the
 * last help topic and the replacement opener.
 */
#include "maker/tolmirx.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "maker/tolmir.h"
#include "platform/dialogs/mask.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/ini.h"
#include "platform/os/process.h"
#include "platform/os/system.h"
#include "platform/report/text_report.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace tolmirx {
namespace {

constexpr const char* kSection = "TOLMIRX";

// True when the bytes are well-formed UTF-8.
bool valid_utf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        // n is the number of continuation bytes the lead byte announces: C4 8D has lead C4, so n =
        // 1 and 8D must follow as 10xxxxxx. C0 and C1 could only spell ASCII in two bytes, and
        // leads above F4 pass the Unicode range, so both are refused. A continuation byte in lead
        // position matches no branch and is refused as well.
        if (c < 0x80) n = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2) n = 1;
        else if ((c & 0xF0) == 0xE0) n = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4) n = 3;
        else return false;
        for (std::size_t k = 1; k <= n; ++k) {
            // A sequence cut off by the end of the text makes the whole text count as not UTF-8.
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n + 1;
    }
    // Empty text passes too, so an empty file is never sent through the code page conversion.
    return true;
}

dialogs::Date today() {
    const auto now = os::local_today();
    return dialogs::Date{now};
}

void show_file(const std::string& file, const std::string& title, const std::string& subtitle,
               const std::optional<dialogs::Font>& font) {
    const std::optional<std::string> t = read_text_file(file);
    if (!t) {
        // An empty title would leave the error box without a heading, hence the fallback word.
        tolmir::C_GRESKA("Nema fajla:\r" + file, title.empty() ? "Pregled" : title);
        return;
    }
    dialogs::TextView v;
    v.title = title;
    if (v.title.empty()) {
        // The file is often a temporary one: its text's first line names it.
        std::size_t at = 0;
        // Blank lines are passed over until one gives a title. With "\r\n  LISTA\r\n" the pieces
        // at 0 and 1 are empty, and the third, from 2, trims to "LISTA".
        while (v.title.empty() && at < t->size()) {
            // Without a further line end find_first_of gives npos, and the minimum turns that into
            // the end of the text.
            const std::size_t end = std::min(t->find_first_of("\r\n", at), t->size());
            v.title = text::trim(t->substr(at, end - at));
            at = end + 1;
        }
        // Reached when the file is empty or holds nothing but blank lines.
        if (v.title.empty()) v.title = "Pregled";
    }
    v.subtitle = subtitle;
    v.text = *t;
    v.font = font;
    dialogs::ui().show_text(v);
}

std::optional<std::string> one_field(const std::string& title, const std::string& label, const std::string& initial,
                                     int width) {
    dialogs::Prompt p;
    p.title = title;
    p.label = label;
    p.initial = initial;
    p.width = width;
    return dialogs::ui().ask_text(p);
}

}  // namespace

bool ETXTFILE2FASTREPORT(const std::string& text_file, const std::string& template_path, int mode,
                         const std::string& font_name, double font_size, const std::string& orientation,
                         const std::string& title, bool english) {
    report::TextReport r;
    r.text_file = text_file;
    r.template_path = template_path;
    // An empty font name and a size of 0 or less leave the defaults of TextReport in force.
    if (!font_name.empty()) r.font_name = font_name;
    if (font_size > 0) r.font_size = font_size;
    r.orientation = orientation.empty() ? "P" : orientation;
    r.fit = report::Fit::scale;  // keeps the asked orientation
    r.title = title;
    r.english = english;
    const report::Outcome o = report::show_text_report(r, report::mode_from_number(mode));
    // Any other outcome, whatever its reason, comes back to the caller as plain false.
    return o.status == report::Status::shown || o.status == report::Status::printed ||
           o.status == report::Status::written;
}

std::string CTXT() { return os::temp_file_name("T", ".TXT"); }

std::optional<std::string> read_text_file(const std::string& path) {
    const std::optional<std::string> bytes = os::read_file(os::resolve_path(path));
    if (!bytes) return std::nullopt;
    // Plain ASCII passes this test and needs no conversion, since both encodings share it. A
    // Windows-1250 "š" is the single byte 9A, which cannot start a UTF-8 character, so such a file
    // goes on to the conversion.
    if (valid_utf8(*bytes)) return *bytes;
    return text::from_cp1250(*bytes);
}

void C_EDIT(const std::string& file, const std::string& title, const std::string& subtitle,
            const std::optional<dialogs::Font>& font) {
    show_file(file, title, subtitle, font);
}

void NOTEPAD2(const std::string& file, const std::string& title, int) {
    // "full" in any letter case, with blanks around it, is a mode and not a title. It is passed on
    // as an empty title, which makes show_file take the first non-blank line of the text.
    const bool mode_word = text::iequals(text::trim(title), "FULL");
    show_file(file, mode_word ? std::string() : title, {}, std::nullopt);
}

std::string EUPIS(const std::string& default_value, int width, const std::string& title, const std::string& prompt) {
    const int w = width > 0 ? width : int(text::length(default_value));
    // The default is padded to the field width before it is shown. The answer is not trimmed here,
    // so a caller that compares it must allow for trailing blanks.
    return one_field(title, prompt, text::pad_right(default_value, std::size_t(w)), w).value_or(std::string());
}

double EUPIS(double default_value, int width, const std::string& title, const std::string& prompt) {
    std::string initial = os::ini_number_text(default_value);
    // Width 0 or less takes the length of the default as text, so a default of 125 written "125"
    // gives three places and the mask "999".
    const int w = width > 0 ? width : int(initial.size());
    dialogs::Prompt p;
    p.title = title;
    p.label = prompt;
    p.initial = initial;
    p.width = w;
    p.mask = std::string(std::size_t(w), '9');
    const std::optional<std::string> typed = dialogs::ui().ask_text(p);
    if (!typed) return 0;
    const std::string t = text::trim(*typed);
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The number counts only if strtod consumed the whole trimmed text: "12a" stops at the "a" and
    // gives 0. Blank input gives 0 too, so the caller cannot tell a typed 0 from a cancel or an
    // unreadable entry.
    return (end && *end == '\0') ? v : 0;
}

dialogs::Date EUPIS(dialogs::Date default_value, int width, const std::string& title, const std::string& prompt) {
    std::string typed = dialogs::typed_date(default_value);
    // The loop ends only by a cancel or by an entry that read_date_entry does not refuse.
    for (;;) {
        // A date as dd.mm.yyyy takes 10 characters, so a smaller width is raised to that.
        const std::optional<std::string> answer = one_field(title, prompt, typed, std::max(width, 10));
        if (!answer) return dialogs::Date{};
        const dialogs::DateReading r = dialogs::read_date_entry(*answer);
        if (!r.refusal) return r.date;
        dialogs::ui().message(*r.refusal);
        // The refused text becomes the next proposal, so the user corrects it instead of typing it
        // all again.
        typed = *answer;
    }
}

std::string EUPIS0(const std::string& initial, const std::string& title, const std::string& label) {
    return one_field(title, label, initial, int(text::length(initial))).value_or(std::string());
}

std::string EZADAJ(const std::string& initial, const std::string& title, const std::string& prompt) {
    // An empty initial text still gets a field one character wide.
    return one_field(title, prompt, initial, int(std::max<std::size_t>(text::length(initial), 1)))
        .value_or(std::string());
}

bool PERIOD_DATUMA2(const std::string& title, int, dialogs::Date& first, dialogs::Date& last) {
    dialogs::Period proposal{first, last};
    // One unusable end is enough to replace both, so a valid first day is not kept beside an empty
    // last day.
    if (!proposal.first.ok() || !proposal.last.ok()) {
        const dialogs::Date t = today();
        proposal.first = t.year() / t.month() / std::chrono::day(1);
        // The last day follows the calendar, so February proposes 28, or 29 in a leap year.
        proposal.last = t.year() / t.month() / std::chrono::last;
    }
    const std::optional<dialogs::Period> chosen = dialogs::ui().ask_period(title, proposal);
    // The caller's dates are written only after this check, so a cancel or an unusable answer
    // leaves them as they were.
    if (!chosen || !chosen->first.ok() || !chosen->last.ok()) return false;
    first = chosen->first;
    last = chosen->last;
    // Both ends are compared as day counts: 31.03. to 01.03. comes back as 01.03. to 31.03.
    if (std::chrono::sys_days{first} > std::chrono::sys_days{last}) std::swap(first, last);
    return true;
}

// A negative number of steps is taken as 0. The three calls belong together: open once, count once
// per step, then close.
void XGLISTA_START(int steps) { dialogs::ui().progress_open({}, std::max(steps, 0)); }
void XGLISTA_COUNT() { dialogs::ui().progress_step({}); }
void XGLISTA_END() { dialogs::ui().progress_close(); }

// All eleven arguments are outputs, and whatever they held before is overwritten.
void I2018(dialogs::Color& co0, dialogs::Color& co1, dialogs::Color& co2, dialogs::Color& co3, dialogs::Color& co4,
           dialogs::Font& of1, dialogs::Font& of2, dialogs::Font& of3, dialogs::Font& of4, dialogs::Pointer& aCUR,
           dialogs::Pointer& oCUR) {
    co0 = dialogs::rgb(100, 30, 50);   // message and value texts
    co1 = dialogs::palette(-2);        // captions on dark buttons
    co2 = dialogs::rgb(128, 0, 0);     // header texts
    co3 = dialogs::rgb(5, 100, 70);    // toolbars
    co4 = dialogs::palette(7);         // panels
    of1 = tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, true);
    of2 = tolmir::FONT_CODEPAGE(10, "Archivo Narrow", 238, false);
    of3 = tolmir::FONT_CODEPAGE(11, "Consolas", 238, false);
    of4 = tolmir::FONT_CODEPAGE(9, "Verdana", 238, false);
    aCUR = dialogs::Pointer::Hand;
    oCUR = dialogs::Pointer::Arrow;
}

void BROWSER_COLOR() {
    dialogs::BrowseStyle s;
    s.fg = dialogs::palette(-1);
    s.bg = dialogs::rgb(255, 255, 240);
    s.heading_fg = dialogs::palette(-2);
    s.heading_bg = dialogs::rgb(100, 30, 50);
    s.current_fg = dialogs::palette(-2);
    s.current_bg = dialogs::rgb(150, 51, 85);
    s.font = tolmir::FONT_CODEPAGE(10, "Consolas", 238, false);
    // The style is handed over as a whole, so fields not assigned above go with the defaults of
    // BrowseStyle.
    dialogs::set_browse_style(s);
}

void FULLSCREEN(dialogs::Window& window, const std::string& mode) {
    const std::string file = tolmir::default_settings_file();
    if (text::upper(text::trim(mode)) == "POSTAVI") {
        // Applying the kept state does not write it back; only the switch below changes the
        // setting.
        window.set_full_screen(os::ini_read_logical(file, kSection, "fullscreen"));
        return;
    }
    // The switch starts from the window's real state and not from the setting, which may have been
    // written for another window.
    const bool on = !window.full_screen();
    window.set_full_screen(on);
    os::ini_write_logical(file, kSection, "fullscreen", on);
}

void FULLSCREENMENU(dialogs::Window& window) { FULLSCREEN(window, {}); }

bool DELCFG() {
    const auto v = os::ini_get(tolmir::default_settings_file(), kSection, "brisanje");
    // A missing or blank key allows deleting, so only a value that reads as false forbids it.
    return !v || text::trim(*v).empty() || os::ini_logical_from_text(*v);
}

bool deletion_confirmed(const std::function<bool()>& question) {
    if (!DELCFG()) return false;
    if (!tolmir::C__SIFRA()) return false;
    // An empty function means there is no question to ask, and the first two checks then decide
    // alone.
    return !question || question();
}

bool deletion_confirmed(int mode, const std::string& question) {
    if (mode != 1) return deletion_confirmed(std::function<bool()>{});
    // The lambda holds question by reference, which is sound because it is called before this
    // function returns.
    return deletion_confirmed(
        [&] { return tolmir::C__NEDA(question, "BRISANJE", 0, {}, tolmir::Question::Deletion); });
}

}  // namespace tolmirx

// ---- Help, manual, server set-up and permissions ----

namespace tolmirx {

namespace {

std::string g_help_topic;  // the topic HELP_EXE showed last

// The system's opener of documents and addresses, found on the PATH; empty when none.
std::string system_opener() {
    const char* path = std::getenv("PATH");
    // With no PATH in the environment the usual system folders are searched.
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = os::join(dirs.substr(start, end - start), "xdg-open");
        // Empty entries are skipped. In "/a::/b" the pieces run 0 to 2, 3 to 3 and 4 to 6; the
        // middle one has no length, and start then becomes 7 and ends the loop.
        if (end > start && os::file_exists(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

OutsideOpener g_outside_opener;  // replaces the system's opener when set

}  // namespace

void set_outside_opener(OutsideOpener opener) { g_outside_opener = std::move(opener); }

void open_outside(const std::string& what, const std::string& title) {
    // A replacement takes over completely: the PATH is not searched and nothing is reported here.
    if (g_outside_opener) {
        g_outside_opener(what);
        return;
    }
    const std::string opener = system_opener();
    if (opener.empty()) {
        tolmir::C__GRESKA("Nema programa za prikaz:;xdg-open", title);
        return;
    }
    const os::RunResult r = os::run(opener, {what}, false);
    // Only a failed start is noticed; since the call does not wait, what the opener does
    // afterwards is not seen here.
    if (!r.started) tolmir::C__GRESKA("Prikaz nije startovan:;" + what + ";" + r.error, title);
}

namespace {

// Opens a document of the program folder, or reports that it is missing.
void open_program_document(const std::string& name, const std::string& title) {
    const std::string path = os::join(os::program_folder(), name);
    const auto found = os::find_file(path);
    if (!found) {
        tolmir::C__GRESKA("Nema fajla:;" + path, title);
        return;
    }
    // The path that find_file returned is opened, not the one built above.
    open_outside(*found, title);
}

}  // namespace

void HELP_EXIT() { g_help_topic.clear(); }

std::string help_topic() { return g_help_topic; }

void HELP_EXE(const std::string& topic) {
    // The topic is stored before the file is looked for, so help_topic() names it even when its
    // text is missing.
    g_help_topic = topic;
    const std::string path = os::join(os::join(os::program_folder(), "HELP"), os::safe_file_component(topic) + ".TXT");
    if (!os::find_file(path)) {
        tolmir::C__GRESKA("Nema help teksta:;" + path, "HELP");
        return;
    }
    C_EDIT(*os::find_file(path), "HELP", topic);
}

void KNJIGA_PROGRAMA(const std::string& extension) {
    open_program_document("KNJIGA." + os::safe_file_component(extension), "Knjiga programa");
}

void GENERALNI_HELP(const std::string& extension) {
    if (text::iequals(extension, "exe")) {
        // Checked before the start, so that a missing program is reported with the folder it
        // belongs in.
        if (os::find_program("HELP.EXE").empty()) {
            tolmir::C__GRESKA("NEMA PROGRAMA:;" + os::join(os::program_folder(), "HELP.EXE"), "Generalni help");
            return;
        }
        tolmir::START_EXE_PROGRAMA("HELP.EXE", {}, "Generalni help", nullptr, true);
        return;
    }
    open_program_document("HELP." + os::safe_file_component(extension), "Generalni help");
}

void WEB_HELP() {
    const std::string address = text::trim(os::ini_read_text(tolmir::default_settings_file(), kSection, "web_help"));
    const bool allowed = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
    if (!allowed) {
        tolmir::C__GRESKA("Adresa web pomoći nije zadata;(" + tolmir::default_settings_file() + ", [" + kSection +
                              "] web_help)",
                          "Internet help");
        return;
    }
    open_outside(address, "Internet help");
}

void ADS_SERVER() {
    tolmir::C__PORUKA("Program radi sa serverom baze podataka.;Baza podataka:;" + os::data_folder() +
                          "; ;Oznaka rada sa serverom: fajl ADS u folderu programa;" + os::program_folder(),
                      "Rad sa ADS serverom");
}

void LOC_SERVER() {
    tolmir::C__PORUKA("Program radi bez servera baze podataka.;Tabele su u folderu:;" + os::data_folder() +
                          "; ;Rad sa serverom uključuje fajl ADS u folderu programa;" + os::program_folder(),
                      "Rad bez ADS servera");
}

bool OVLASCENJA(int) {
    const auto v = os::ini_get(tolmir::default_settings_file(), kSection, "ovlascenja");
    // The same rule as in DELCFG: a missing or blank key grants the permission.
    return !v || text::trim(*v).empty() || os::ini_logical_from_text(*v);
}

}  // namespace tolmirx

// ---- The period a table covers ----

namespace tolmirx {

std::optional<dialogs::Period> PERIOD_IZ_TABELE(int field_number) {
    xbase::WorkArea* a = xbase::area(xbase::selected());
    // The selected area may be absent, and field numbers count from 1 while the structure counts
    // from 0.
    if (!a || field_number < 1 || field_number > a->field_count()) return std::nullopt;
    const std::size_t index = std::size_t(field_number - 1);
    if (a->structure()[index].type != 'D') return std::nullopt;
    try {
        // Straight from the table: moving the area would write its pending
        // record and lose its place.
        xbase::Table& t = a->table();
        // A shared table can grow through other users, so its record count is refreshed before the
        // scan.
        const std::uint32_t count = t.shared() ? t.refresh_count() : t.record_count();
        const std::size_t offset = std::size_t(t.offsets()[index]);
        const std::size_t width = std::size_t(a->structure()[index].length);
        const bool skip_deleted = xbase::deleted_hidden();
        // One buffer serves every record; each read overwrites the one before.
        std::string buf(std::size_t(t.record_length()), ' ');
        std::optional<dialogs::Period> period;
        for (std::uint32_t r = 1; r <= count; ++r) {
            t.read_record(r, buf.data());
            // The first byte of a DBF record is its deletion mark.
            if (skip_deleted && buf[0] == xbase::dbf::kDeletedFlag) continue;
            const dialogs::Date d = xbase::dbf::parse_date(std::string_view(buf).substr(offset, width));
            if (!d.ok()) continue;
            if (!period) {
                // The first date found is both ends of the period. With 05.03., 01.02. and 20.04.
                // it grows from 05.03.-05.03. to 01.02.-05.03. and then to 01.02.-20.04.
                period = dialogs::Period{d, d};
                continue;
            }
            if (std::chrono::sys_days{d} < std::chrono::sys_days{period->first}) period->first = d;
            if (std::chrono::sys_days{d} > std::chrono::sys_days{period->last}) period->last = d;
        }
        return period;
    } catch (const xbase::Error&) {
        // A read error part way drops the dates gathered so far, because a period over some of the
        // records would mislead.
        return std::nullopt;
    }
}

}  // namespace tolmirx
