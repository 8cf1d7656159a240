/*
 * Turns plain calls with texts, keys and file names into work of the platform layers: boxes and
 * prompts go to the active dialogs Ui, settings to the INI functions, field writes to the selected
 * work area. A box call usually splits its text into lines, lets make_box fill in kind, title and
 * font, and passes the result on. The option dialogs, the quantity decimals and the confirmation
 * code share the default settings file. The list of quit actions and the version text are kept for
 * the run. Static initialisation also installs the reporter for failures in window callbacks.
 */
#include "maker/tolmir.h"

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <iterator>

#include "maker/tolmirx.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/ini.h"
#include "platform/os/process.h"
#include "platform/os/sha256.h"
#include "platform/os/system.h"
#include "platform/report/fr_engine.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace tolmir {
namespace {

constexpr const char* kErrorTitle = "GREŠKA";
constexpr const char* kMessageTitle = "PORUKA";
constexpr const char* kQuestionTitle = "PITANJE";
constexpr const char* kNetworkTitle = "MREŽA";
constexpr const char* kStopTitle = "STOP";
constexpr const char* kCodeTitle = "Šifra za potvrdu";
constexpr const char* kCodeSection = "TOLMIR";
constexpr const char* kCodeKey = "kod_potvrde";
constexpr const char* kHashPrefix = "sha256:";

std::string file_or_default(const std::string& file) { return file.empty() ? default_settings_file() : file; }

// A style argument that names a font ("8.Consolas") rather than style letters.
std::optional<dialogs::Font> style_font(const std::string& style) {
    // A font style needs both a leading digit and a dot: "8.Consolas" passes, "G1" fails on its
    // first character and "10" for want of a dot. The emptiness test must stay first because
    // style[0] is read after it.
    if (style.empty() || !(style[0] >= '0' && style[0] <= '9') || style.find('.') == std::string::npos) {
        return std::nullopt;
    }
    return dialogs::font(style);
}

dialogs::Box make_box(dialogs::BoxKind kind, const std::string& title, const char* default_title,
                      std::vector<std::string> lines, const std::string& style = {}) {
    dialogs::Box b;
    b.kind = kind;
    // Only a truly empty title takes the default; a title of blanks is kept as given.
    b.title = title.empty() ? default_title : title;
    b.lines = std::move(lines);
    b.font = style_font(style);
    return b;
}

// The list is created on first use, so at_quit works even when it is called during another file's
// static initialisation.
std::vector<std::function<void()>>& quit_actions() {
    static std::vector<std::function<void()>> a;
    return a;
}

std::vector<std::string> network_lines(const std::string& what) {
    std::vector<std::string> lines{"Tabela ili fajl je u upotrebi na mreži."};
    // A blank name adds no line, so the box has two lines without a name and three with one.
    if (!text::trim(what).empty()) lines.push_back(what);
    lines.push_back("Pokušajte ponovo kada ga drugi korisnik oslobodi.");
    return lines;
}

// A failure inside a window's callback: the network message for a lock
// another user holds (naming the table), the error box for anything else.
void report_window_failure(const dialogs::Failure& f) {
    if (f.lock) {
        std::string name = f.file;
        // Both separators are looked for, so "data\KUP.DBF" and "data/KUP.DBF" give "KUP.DBF"; a
        // name without either is kept whole.
        if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
        S_NET(name);
        return;
    }
    dialogs::ui().message(make_box(dialogs::BoxKind::Error, {}, kErrorTitle, {f.text}));
}

// The comma expression installs the reporter while statics are initialised and then yields true,
// so no start-up call is needed. Nothing reads the flag, hence maybe_unused.
[[maybe_unused]] const bool g_reporter_installed = (dialogs::set_failure_reporter(report_window_failure), true);

// Used both when the code is set and when it is checked. Changing the order or the separator would
// stop the codes already stored from matching.
std::string salted_hash(const std::string& salt, const std::string& code) {
    return os::sha256_hex(salt + ":" + code);
}

}  // namespace

// ---- Folders, names, settings ----

std::string GDE_EXE() { return os::program_folder(); }
std::string GDE_SAM() { return os::data_folder(); }
std::string GDE_TMP(const std::string& letter) { return os::temp_file_name(letter, ""); }
std::string GDETMP(const std::string& tag) { return os::temp_file_name(tag, ".TMP"); }
std::string USER_NAME() { return os::user_name(); }
void TMP_ISPRAZNI() { os::empty_temp_folder(); }

std::string default_settings_file() { return os::join(os::program_folder(), "VENTORIX.INI"); }

IniValue INI_READ(const std::string& type, const std::string& section, const std::string& key,
                  const std::string& file) {
    const std::string path = file_or_default(file);
    // The letter decides which alternative the result holds: double here, bool for "L",
    // std::string otherwise. A caller using std::get must ask for that same type.
    if (type == "N" || type == "n") return os::ini_read_number(path, section, key);
    if (type == "L" || type == "l") return os::ini_read_logical(path, section, key);
    return os::ini_read_text(path, section, key);
}

std::string INI_READ_C(const std::string& section, const std::string& key, const std::string& file) {
    return os::ini_read_text(file_or_default(file), section, key);
}

double INI_READ_N(const std::string& section, const std::string& key, const std::string& file) {
    return os::ini_read_number(file_or_default(file), section, key);
}

bool INI_READ_L(const std::string& section, const std::string& key, const std::string& file) {
    return os::ini_read_logical(file_or_default(file), section, key);
}

bool INI_WRITE(const std::string& type, const std::string& section, const std::string& key, const IniValue& value,
               const std::string& file) {
    const std::string path = file_or_default(file);
    // The value is stored in the text form of the named type, whatever C++ type it came in.
    if (type == "N" || type == "n") {
        // A logical becomes 1 or 0. A text goes through strtod, which takes the leading number and
        // ignores the rest: "12abc" gives 12, and a text without a number gives 0.
        double d = 0;
        if (auto p = std::get_if<double>(&value)) d = *p;
        else if (auto b = std::get_if<bool>(&value)) d = *b ? 1 : 0;
        else if (auto s = std::get_if<std::string>(&value)) d = std::strtod(s->c_str(), nullptr);
        return os::ini_write_number(path, section, key, d);
    }
    if (type == "L" || type == "l") {
        // Any number other than 0 counts as true; a text is judged by the INI layer's own rule for
        // logicals.
        bool b = false;
        if (auto p = std::get_if<bool>(&value)) b = *p;
        else if (auto d = std::get_if<double>(&value)) b = *d != 0;
        else if (auto s = std::get_if<std::string>(&value)) b = os::ini_logical_from_text(*s);
        return os::ini_write_logical(path, section, key, b);
    }
    // Every other type letter ends here, so a number or a logical passed with "C" is stored as
    // text, a logical as ".T." or ".F.".
    std::string s;
    if (auto p = std::get_if<std::string>(&value)) s = *p;
    else if (auto d = std::get_if<double>(&value)) s = os::ini_number_text(*d);
    else if (auto b = std::get_if<bool>(&value)) s = *b ? ".T." : ".F.";
    return os::ini_write_text(path, section, key, s);
}

// ---- Boxes ----

std::vector<std::string> lines_by_cr(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // Only CR looks ahead, so CR LF is one break while LF CR counts as two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    // The rest after the last break becomes a line only when it has characters: "A\r" gives just
    // "A", and "A\r\rB" gives "A", an empty line and "B". An empty text still gives one empty
    // line, so callers get at least one.
    if (!cur.empty() || lines.empty()) lines.push_back(cur);
    return lines;
}

std::vector<std::string> lines_by_semicolon(const std::string& text) {
    // One line end anywhere turns semicolon splitting off for the whole text: "A;B\rC" gives "A;B"
    // and "C".
    if (text.find_first_of("\r\n") != std::string::npos) return lines_by_cr(text);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t semi = text.find(';', start);
        if (semi == std::string::npos) {
            // A text ending with ";" ends with an empty line.
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, semi - start));
        // After a final ";" start equals text.size(); find then gives npos, and substr at that
        // position returns an empty string instead of throwing.
        start = semi + 1;
    }
    return lines;
}

void C_GRESKA(const std::string& text, const std::string& title) {
    dialogs::ui().message(make_box(dialogs::BoxKind::Error, title, kErrorTitle, lines_by_cr(text)));
}

void C_PORUKA(const std::string& text, const std::string& title) {
    dialogs::ui().message(make_box(dialogs::BoxKind::Info, title, kMessageTitle, lines_by_cr(text)));
}

void C_PROCITAJ(const std::string& text, const std::string& title) {
    dialogs::ui().message(make_box(dialogs::BoxKind::ReadOnly, title, kMessageTitle, lines_by_cr(text)));
}

bool C_NEDA(const std::string& text, const std::string& title) {
    return dialogs::ui().ask_yes_no(make_box(dialogs::BoxKind::Question, title, kQuestionTitle, lines_by_cr(text)));
}

// The picture number and the second style are accepted but ignored; the style matters only when it
// names a font. The same holds for C__PORUKA and C__PROCITAJ.
void C__GRESKA(const std::string& text, const std::string& title, int, const std::string& style,
               const std::string&) {
    dialogs::ui().message(make_box(dialogs::BoxKind::Error, title, kErrorTitle, lines_by_semicolon(text), style));
}

void C__PORUKA(const std::string& text, const std::string& title, int, const std::string& style,
               const std::string&) {
    dialogs::ui().message(make_box(dialogs::BoxKind::Info, title, kMessageTitle, lines_by_semicolon(text), style));
}

void C__PROCITAJ(const std::string& text, const std::string& title, int, const std::string& style,
                 const std::string&) {
    dialogs::ui().message(
        make_box(dialogs::BoxKind::ReadOnly, title, kMessageTitle, lines_by_semicolon(text), style));
}

bool C__NEDA(const std::string& text, const std::string& title, int, const std::string& style, Question kind) {
    dialogs::Box b = make_box(dialogs::BoxKind::Question, title, kQuestionTitle, lines_by_semicolon(text), style);
    // The flag is all that separates a deletion from a plain question here; the answer is returned
    // in the same way for both.
    b.deletion = kind == Question::Deletion;
    return dialogs::ui().ask_yes_no(b);
}

// The two texts are used as one line each without splitting, so a ";" in them is shown, and an
// empty second text leaves an empty line.
bool F_ND(const std::string& question, const std::string& second, const std::string&, const std::string& title) {
    return dialogs::ui().ask_yes_no(make_box(dialogs::BoxKind::Question, title, kQuestionTitle, {question, second}));
}

int ALERTBOX(const std::string& text, const std::vector<std::string>& buttons, const std::string& title,
             const std::string& style) {
    return dialogs::ui().ask_choice(
        make_box(dialogs::BoxKind::Alert, title, kQuestionTitle, lines_by_semicolon(text), style), buttons);
}

// Forwards without a style, so a box opened through this form cannot be given a font.
int ALERTBOX(dialogs::Window*, const std::string& text, const std::vector<std::string>& buttons, int,
             const std::string& title) {
    return ALERTBOX(text, buttons, title);
}

void S_NET(const std::string& text) {
    dialogs::ui().message(make_box(dialogs::BoxKind::Error, {}, kNetworkTitle, network_lines(text)));
}

void C_NET(const std::string& text) { S_NET(text); }

// The text stays a single line, whatever separators it holds, and the level is ignored.
void STOP(const std::string& text, int) {
    dialogs::ui().message(make_box(dialogs::BoxKind::Stop, {}, kStopTitle, {text}));
}

void at_quit(std::function<void()> action) { quit_actions().push_back(std::move(action)); }

void QUIT_QUIT() {
    dialogs::ui().wait_close();
    dialogs::ui().progress_close();
    auto& actions = quit_actions();
    // Each action is moved out and removed before it runs. It may therefore register another one,
    // which runs next, without disturbing the vector, and an action that calls QUIT_QUIT itself
    // continues with the remaining ones instead of running again.
    while (!actions.empty()) {
        auto a = std::move(actions.back());
        actions.pop_back();
        a();
    }
    std::fflush(nullptr);
    // std::exit destroys static objects but not the locals of callers still on the stack, so a
    // destructor there, such as that of WaitBox, does not run. Clean-up needed at the end has to
    // be an at_quit action.
    std::exit(0);
}

void XRUN_STOP() {
    dialogs::ui().wait_close();
    dialogs::ui().progress_close();
}

void EC_P(const std::string& text) { dialogs::ui().wait_open(text); }
void EC_K(const std::string&) { dialogs::ui().wait_close(); }

void PROGRES1(int count) { dialogs::ui().progress_open({}, count); }
void PROGRES2(const std::string& text) { dialogs::ui().progress_step(text); }
void PROGRES3() { dialogs::ui().progress_close(); }

// ---- The confirmation code ----

bool C__SIFRA(int) {
    dialogs::Prompt p;
    p.title = kCodeTitle;
    p.label = std::string("Za potvrdu upišite reč ") + kConfirmationWord + " ili šifru za potvrdu";
    p.masked = true;
    p.width = 20;
    const std::optional<std::string> answer = dialogs::ui().ask_text(p);
    // No value means the prompt was cancelled. An empty answer is a value, so it goes on to the
    // comparison and ends in the error box.
    if (!answer) return false;
    const std::string typed = text::trim(*answer);
    // The word is compared exactly after trimming: " POTVRDA " is accepted, "potvrda" is not,
    // unless it happens to be the master code.
    if (typed == kConfirmationWord || master_code_matches(typed)) return true;
    dialogs::ui().message(make_box(dialogs::BoxKind::Error, kCodeTitle, kErrorTitle, {"Netačna šifra"}));
    return false;
}

bool master_code_matches(const std::string& typed) {
    // Stored as "sha256:<salt>:<hash of salt and code>".
    const std::string stored = os::ini_read_text(default_settings_file(), kCodeSection, kCodeKey);
    // rfind with position 0 tests the prefix only. A missing key or a value in another form fails
    // here, so it matches no typed text.
    if (stored.rfind(kHashPrefix, 0) != 0 || typed.empty()) return false;
    const std::string rest = stored.substr(std::string(kHashPrefix).size());
    // The first colon ends the salt: from "sha256:ab12:HASH" the rest is "ab12:HASH" and the salt
    // "ab12". This needs a salt without colons, which set_master_code provides by using a UUID.
    const std::size_t colon = rest.find(':');
    if (colon == std::string::npos) return false;
    const std::string salt = rest.substr(0, colon);
    // The typed text is hashed with the stored salt, and the hashes are compared in a time that
    // does not depend on how many leading characters agree.
    return os::constant_time_equals(salted_hash(salt, typed), rest.substr(colon + 1));
}

bool set_master_code(const std::string& code) {
    if (code.empty()) return os::ini_write_text(default_settings_file(), kCodeSection, kCodeKey, "");
    // Each call makes a new salt, so setting the same code twice stores two different texts, and
    // both match that code.
    std::string salt = os::new_uuid();
    std::erase(salt, '-');
    return os::ini_write_text(default_settings_file(), kCodeSection, kCodeKey,
                              std::string(kHashPrefix) + salt + ":" + salted_hash(salt, code));
}

// ---- Fonts, positions ----

dialogs::Font FONT_CODEPAGE(double size, const std::string& face, int codepage, bool bold) {
    dialogs::Font f;
    f.face = face;
    f.size = size;
    f.bold = bold;
    f.codepage = codepage;
    return f;
}

// The top-left corner is the origin whatever the sizes are, so both are ignored.
Pos GORELEVOPOS(Size, Size, Pos origin) { return origin; }

Pos GOREDESNOPOS(Size, Size reference, Pos reference_pos) {
    // A reference at (100, 50) that is 300 wide gives (400, 50); the size of the new window plays
    // no part.
    return Pos{reference_pos.x + reference.width, reference_pos.y};
}

// ---- Programs ----

bool START_EXE_PROGRAMA(const std::string& file, const std::string& argument, const std::string& title,
                        dialogs::Window*, bool no_wait) {
    const std::string path = os::find_program(file);
    if (path.empty()) {
        // The "\r" in these messages is a line break for C_GRESKA. An empty title becomes "Nema
        // programa" here, while the start failures below fall back to the standard error title.
        C_GRESKA("Nema programa:\r" + file, title.empty() ? "Nema programa" : title);
        return false;
    }
    std::vector<std::string> args;
    if (!argument.empty()) args.push_back(argument);
    if (no_wait) {
        // The result says only that the program was started; how it ended is not passed on.
        const os::RunResult r = os::run(path, args, false);
        if (!r.started) C_GRESKA("Program nije startovan:\r" + file + "\r" + r.error, title);
        return r.started;
    }
    // The program's windows are disabled while the sibling runs, as a modal child would.
    dialogs::ui().set_windows_enabled(false);
    const os::RunResult r = os::run(path, args, true);
    // The windows are enabled before the result is looked at, so they come back after a failed
    // start too, and before its error box is shown.
    dialogs::ui().set_windows_enabled(true);
    if (!r.started) C_GRESKA("Program nije startovan:\r" + file + "\r" + r.error, title);
    return r.started;
}

// ---- Numbers and names ----

double NULA(double dividend, double divisor) { return divisor == 0 ? 0 : dividend / divisor; }

std::string KOLICINA__DECIMALI(double quantity) {
    int decimals = 3;
    if (auto v = os::ini_get(default_settings_file(), kCodeSection, "decimale_kolicine"); v && !v->empty()) {
        // The setting is held to 0 to 6: "9" gives 6 and "-1" gives 0. A text that is no number
        // gives 0 through atoi, not the default 3, which stands only for a missing or empty key.
        decimals = std::atoi(v->c_str());
        if (decimals < 0) decimals = 0;
        if (decimals > 6) decimals = 6;
    }
    char buf[64];
    // snprintf writes at most 63 characters and the closing null, so a very large quantity is cut
    // short instead of running past the buffer.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, quantity);
    std::string s = buf;
    // "-0.000" is shown as zero.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

char ean13_check_digit(const std::string& twelve_digits) { return report::fr::ean13_check_digit(twelve_digits); }

// "C01-0042" gives letter 3, object "01" and digits "0042", so the twelve digits are "2", "000",
// "03", "01", "0042", that is "200003010042". The EAN-13 check digit for these is 6, and the
// result is "2000030100426".
std::string MAKE_EAN13_FROM_BRJ0(const std::string& document_number) {
    const std::string n = text::trim(document_number);
    int letter = 0;
    if (!n.empty()) {
        // The cast is needed because toupper is undefined for negative char values. Small letters
        // count like capitals, and any other first character leaves 0, written as "00".
        const char c = char(std::toupper(static_cast<unsigned char>(n[0])));
        if (c >= 'A' && c <= 'Z') letter = c - 'A' + 1;
    }
    // The object is taken by position, the second and third characters, wherever the dash stands.
    // A text of fewer than three characters gives "00", and a character that is no digit becomes
    // 0, so "CA1-5" gives "01".
    std::string object = n.size() >= 3 ? n.substr(1, 2) : "00";
    for (char& c : object) {
        if (c < '0' || c > '9') c = '0';
    }
    std::string digits;
    const std::size_t dash = n.find('-');
    // Digits are collected after the first dash. Without a dash the scan starts at the beginning,
    // so the object's digits are collected too: "C010042" gives "010042", of which the last four
    // remain.
    for (std::size_t i = dash == std::string::npos ? 0 : dash + 1; i < n.size(); ++i) {
        if (n[i] >= '0' && n[i] <= '9') digits.push_back(n[i]);
    }
    // The cut has to come before the padding, because 4 - digits.size() is unsigned and would wrap
    // round for a longer text. "12345" becomes "2345" and "7" becomes "0007".
    if (digits.size() > 4) digits = digits.substr(digits.size() - 4);
    digits = std::string(4 - digits.size(), '0') + digits;
    char kind[8];
    // The letter is between 0 and 26, so this always gives two characters and the parts add up to
    // twelve digits.
    std::snprintf(kind, sizeof kind, "%02d", letter);
    const std::string twelve = "2" + std::string("000") + kind + object + digits;
    return twelve + ean13_check_digit(twelve);
}

std::string TMP(const std::string& prefix, const std::string& extension) {
    return os::join(os::temp_folder(), os::safe_file_component(prefix) + "." + os::safe_file_component(extension));
}

// The file name also serves as the heading; the other two arguments are ignored.
void LISTAJ(const std::string& file, const std::string&, bool) { tolmirx::C_EDIT(file, file); }

// ---- Fields of the selected work area ----

bool POSTOJI_POLJE(const std::string& field) {
    // With no table in the selected area the pointer is null and the answer is false, without a
    // message.
    xbase::WorkArea* a = xbase::area(xbase::selected());
    return a && a->field_index(field) >= 0;
}

std::optional<std::string> place_into(xbase::WorkArea& area, const std::string& caption, const std::string& field,
                                      const xbase::Value& value) {
    // Tested before put so that a missing field gets its own message, with the path of the table.
    if (area.field_index(field) < 0) return caption + ";Nema polja " + field + " u tabeli;" + area.path();
    try {
        area.put(field, value);
    } catch (const xbase::Error& e) {
        return caption + ";Vrednost nije upisana u polje " + field + ";" + dialogs::failure_text(e);
    }
    return std::nullopt;
}

bool PLACE(const std::string& caption, const std::string& field, const xbase::Value& value) {
    xbase::WorkArea* a = xbase::area(xbase::selected());
    if (!a) {
        // There is no area and so no path to name; the closing ";" makes the last line of the box
        // empty.
        C__GRESKA(caption + ";Nema polja " + field + " u tabeli;");
        return false;
    }
    if (const std::optional<std::string> failure = place_into(*a, caption, field, value)) {
        C__GRESKA(*failure);
        return false;
    }
    return true;
}

}  // namespace tolmir

// ---- Option and information dialogs of the menu bar ----

namespace tolmir {

namespace {

// The stored number is the place in options, counted from 1. Reordering the list would change the
// meaning of choices already stored.
struct OptionDialog {
    const char* title;
    const char* key;
    std::vector<std::string> options;
};

void run_option_dialog(const OptionDialog& od) {
    int choice = option_choice(od.key);
    bool confirmed = false;
    dialogs::Dialog d;
    d.title = od.title;
    d.add(dialogs::radio_group(dialogs::grid(1, 2, 44, double(od.options.size()) + 1), od.options, choice))
        .with_id("izbor");
    // With three options the group takes rows 1 to 5 and the buttons start at 5.5; the layout
    // follows the number of options.
    const double row = double(od.options.size()) + 2.5;
    // confirmed is captured by reference, which holds because dialogs::read runs the dialog before
    // this function returns. Closing in any other way leaves it false.
    d.add(dialogs::push_button(dialogs::grid(row, 2, 21, 2), "OK", [&confirmed](dialogs::Window& w) {
         confirmed = true;
         w.close();
     })).with_key(13);
    d.add(dialogs::push_button(dialogs::grid(row, 25, 21, 2), "Odustani", [](dialogs::Window& w) { w.close(); }))
        .with_key(dialogs::kEsc);
    dialogs::read(d);
    // The range test keeps a number outside the list out of the file. OK writes the number even
    // when the choice has not changed.
    if (!confirmed || choice < 1 || choice > int(od.options.size())) return;
    if (!os::ini_write_number(default_settings_file(), kCodeSection, od.key, choice))
        C__GRESKA("Izbor nije upisan u fajl:;" + default_settings_file(), od.title);
}

}  // namespace

int option_choice(const std::string& key) {
    // The conversion drops decimals, so a stored 2.7 reads as 2.
    const int n = int(os::ini_read_number(default_settings_file(), kCodeSection, key));
    // This count must agree with the lists passed to run_option_dialog: two for "pregled", three
    // for the others. A further option added only there would be stored but read back as 1.
    const int count = key == "pregled" ? 2 : 3;
    return n >= 1 && n <= count ? n : 1;
}

void CFG_ZIPDRAJV_CHECKBOX() {
    run_option_dialog({"Gde se arhiviraju podaci",
                       "arhiva",
                       {"U folderu ARHIVA foldera podataka", "U folderu podataka", "Na prenosnom disku"}});
}

void CFG_EDITOR_CHECKBOX() {
    run_option_dialog({"Čime se pregledaju podaci",
                       "pregled",
                       {"Pregled teksta programa", "Editor teksta sistema"}});
}

void CFG_PRINTER_CHECKBOX() {
    run_option_dialog({"Čime se štampaju podaci",
                       "stampa",
                       {"Pregled pre štampe", "Direktno na štampač", "PDF fajl"}});
}

void LOKACIJA_PROGRAMA_DATABASE() {
    // "; ;" makes a line holding one blank, which separates the three folder entries.
    C__PORUKA("Program:;" + GDE_EXE() + "; ;Baza podataka:;" + GDE_SAM() + "; ;Privremeni fajlovi:;" +
                  os::temp_folder(),
              "Lokacija Baze podataka programa");
}

void XC_AUTOR1() {
    // The version is joined to the text at compile time, so the macro must be a string literal.
    // This box and O_PROGRAMU show the build's version even after set_program_version.
    C__PORUKA("Programski paket NAVORIKA;Proizvodnja po narudžbini kupca; ;Verzija " MORVEL_VERSION,
              "Podaci o autoru");
}

void O_PROGRAMU(const std::string& program_name) {
    C__PORUKA(program_name + ";Programski paket NAVORIKA;Verzija " MORVEL_VERSION, "O programu");
}

}  // namespace tolmir

// ---- The program's version; preview and print of a text file ----

namespace tolmir {

namespace {

// Empty means that no version has been set, and GDE_VER then falls back to the build's version.
std::string& program_version() {
    static std::string v;
    return v;
}

constexpr const char* kPrintTitle = "Pregled i štampa";

}  // namespace

// Trimming makes a version of blanks count as not set.
void set_program_version(const std::string& version) { program_version() = text::trim(version); }

std::string GDE_VER() { return program_version().empty() ? std::string(MORVEL_VERSION) : program_version(); }

int PREGLED_STAMPA_STAMPA_IZLAZ(const std::string& title, int, const std::string& text_file) {
    const std::string heading = text::trim(title).empty() ? std::string(kPrintTitle) : title;
    // A blank name is not searched for and is reported like a missing file. From here on the path
    // that was found is used, not the name the caller gave.
    const std::optional<std::string> file = text::trim(text_file).empty() ? std::nullopt : os::find_file(text_file);
    if (!file) {
        C__GRESKA("Nema fajla za pregled i štampu:;" + text_file, heading);
        return kClosed;
    }
    struct Option {
        const char* caption;
        int answer;
    };
    // The table ties each button to its answer, since the two differ: button 4 is options[3] and
    // gives kExit, which is 5. A new button needs its row here and, for an action, a case below.
    static const Option options[] = {{"Pregled teksta", kViewText},
                                     {"Pregled pre štampe", kPreview},
                                     {"Štampa", kPrint},
                                     {"Izlaz", kExit}};
    std::vector<std::string> buttons;
    for (const Option& o : options) buttons.emplace_back(o.caption);
    const int button = dialogs::ui().ask_choice(
        make_box(dialogs::BoxKind::Alert, heading, kPrintTitle, {"Pregled i štampa dokumenta"}), buttons);
    // A box closed without a choice gives 0 and leaves here, before button - 1 is used as an
    // index.
    if (button < 1 || button > int(std::size(options))) return kClosed;
    const int answer = options[button - 1].answer;
    switch (answer) {
    case kViewText:
        tolmirx::C_EDIT(*file, heading);
        break;
    case kPreview:
    case kPrint:
        // Preview and print share one call and differ only in the mode, 1 for preview and 2 for
        // print.
        tolmirx::ETXTFILE2FASTREPORT(*file, {}, answer == kPrint ? 2 : 1, "Consolas", 10, "P", heading);
        break;
    default:
        break;
    }
    // The answer tells which action was chosen, not whether it succeeded.
    return answer;
}

}  // namespace tolmir
