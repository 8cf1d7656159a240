#pragma once
// The maker's base library: folders, settings files, the user, temporary names,
// message boxes and questions, the confirmation-code prompt, wait boxes and
// progress bars, fonts and window positions, the start of sibling programs and
// small helpers of numbers and document numbers. Every box goes through the
// active dialogs::Ui.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/xbase/value.h"

namespace xbase {
class WorkArea;
}

namespace tolmir {

// The program folder, without a trailing separator.
std::string GDE_EXE();
// The data folder (settings files), without a trailing separator.
std::string GDE_SAM();
// A new file name in the temporary folder, stem from the letter, no extension
// (a table opened under it gets ".DBF").
std::string GDE_TMP(const std::string& letter = "T");
// A new file name ending ".TMP" in the temporary folder, usable as a table or index file.
std::string GDETMP(const std::string& tag = "T");
// The user name, as the system gives it (callers trim it).
std::string USER_NAME();
// Empties the temporary folder.
void TMP_ISPRAZNI();

// A settings value of the type its letter names: "C" text, "N" number, "L" logical.
using IniValue = std::variant<std::string, double, bool>;

// The base library's own settings file, used when a call names no file:
// VENTORIX.INI of the program folder (where the logo keys live too, so that
// the logo page reads what the logo routine writes).
std::string default_settings_file();

// The key's value of that type; a missing key (or file) gives the empty value of
// the type. An unknown type letter reads as text.
IniValue INI_READ(const std::string& type, const std::string& section, const std::string& key,
                  const std::string& file = {});
// Typed forms of INI_READ for callers that know the type.
std::string INI_READ_C(const std::string& section, const std::string& key, const std::string& file = {});
double INI_READ_N(const std::string& section, const std::string& key, const std::string& file = {});
bool INI_READ_L(const std::string& section, const std::string& key, const std::string& file = {});

// Stores the value in its type's text form at once. The result tells whether
// the file was written (its callers ignore it).
bool INI_WRITE(const std::string& type, const std::string& section, const std::string& key, const IniValue& value,
               const std::string& file = {});

// ---- Boxes ----
// Two forms. The "C_" boxes take a text whose lines end with CR (CR LF and LF
// count as one break). The "C__" boxes take lines separated by ";" (two in a row
// give an empty line); a text holding line ends is split at them instead. A
// style that names a font ("8.Consolas", "11.Verdana") gives the box that font;
// style letters ("G1", "G3", "V", "H", "B") and picture numbers keep the
// standard look. An empty title takes the box's own.

// The lines of a "C_" text.
std::vector<std::string> lines_by_cr(const std::string& text);
// The lines of a "C__" text.
std::vector<std::string> lines_by_semicolon(const std::string& text);

void C_GRESKA(const std::string& text, const std::string& title = {});
void C_PORUKA(const std::string& text, const std::string& title = {});
void C_PROCITAJ(const std::string& text, const std::string& title = {});
// True for yes.
bool C_NEDA(const std::string& text, const std::string& title = {});

void C__GRESKA(const std::string& text, const std::string& title = {}, int picture = 0,
               const std::string& style = {}, const std::string& style2 = {});
void C__PORUKA(const std::string& text, const std::string& title = {}, int picture = 0,
               const std::string& style = {}, const std::string& style2 = {});
void C__PROCITAJ(const std::string& text, const std::string& title = {}, int picture = 0,
                 const std::string& style = {}, const std::string& style2 = {});
// What a question's yes does: a deletion proposes No, any other question Yes.
enum class Question { Plain, Deletion };
bool C__NEDA(const std::string& text, const std::string& title = {}, int picture = 0,
             const std::string& style = {}, Question kind = Question::Plain);

// Yes/no question showing both texts; false for no. The marker is not shown.
bool F_ND(const std::string& question, const std::string& second, const std::string& marker = {},
          const std::string& title = {});
// A box with the caller's buttons (lines of the text by ";"); the 1-based number
// of the chosen button, 0 when the box was closed without one. A style naming a
// font ("10.Courier New") shows the lines in it.
int ALERTBOX(const std::string& text, const std::vector<std::string>& buttons, const std::string& title = {},
             const std::string& style = {});
// The same box in the callers' full form: the owner window (nullptr: the
// window in use) and the option number are passed on unchanged and do not
// change the box.
int ALERTBOX(dialogs::Window* owner, const std::string& text, const std::vector<std::string>& buttons, int option,
             const std::string& title);

// The network-busy message, naming the table, file or state when given.
void S_NET(const std::string& text = {});
void C_NET(const std::string& text = {});
// The stop note; returns.
void STOP(const std::string& text, int level = 1);

// Ends the program: closes the wait box and the progress bar, runs the actions
// registered with at_quit (last first) and exits with status 0.
[[noreturn]] void QUIT_QUIT();
void at_quit(std::function<void()> action);

// Called first at start: no wait box or progress bar of an earlier run stays.
void XRUN_STOP();

// Wait box: opens (or shows the new text), closes. Closing when none is open
// does nothing.
void EC_P(const std::string& text = {});
void EC_K(const std::string& text = {});

// The wait box, open while the object lives.
class WaitBox {
public:
    explicit WaitBox(std::string text = {}) : text_(std::move(text)) { EC_P(text_); }
    ~WaitBox() { EC_K(text_); }
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;

private:
    std::string text_;
};

// Progress bar of count steps; PROGRES2 advances one step (with a text), PROGRES3 closes.
void PROGRES1(int count);
void PROGRES2(const std::string& text = {});
void PROGRES3();

// ---- The confirmation code ----
// The prompt before a destructive operation: the user types the confirmation
// word it shows, or the master code of the installation. Nothing typed is shown,
// kept or written anywhere. Cancelling gives false without a message; a wrong
// answer shows "Netačna šifra". The level is the caller's and does not change
// what is accepted.
inline constexpr const char* kConfirmationWord = "POTVRDA";
bool C__SIFRA(int level = 1);
// True when a master code is set and the text equals it. The settings file keeps
// only a salted hash of the code (section TOLMIR, key kod_potvrde); there is no
// built-in code, so with none set only the confirmation word is accepted.
bool master_code_matches(const std::string& typed);
// Sets the master code (an empty code removes it); false when the settings file
// cannot be written.
bool set_master_code(const std::string& code);

// ---- Fonts, positions ----
// A font of the dialog pack; the flag makes it bold.
dialogs::Font FONT_CODEPAGE(double size, const std::string& face, int codepage = 238, bool bold = false);

struct Pos {
    int x = 0, y = 0;
    friend bool operator==(const Pos&, const Pos&) = default;
};
struct Size {
    int width = 0, height = 0;
};
// Top-left position of a window of that size on a surface of the given size
// whose corner stands at the position (origin at the top left).
Pos GORELEVOPOS(Size size, Size surface, Pos origin);
// Position of a window of that size beside a reference window: its top-left
// corner at the reference's top-right corner.
Pos GOREDESNOPOS(Size size, Size reference, Pos reference_pos);

// ---- Programs ----
// Starts the program of that name from the program folder with the argument (one
// command-line argument, none when empty). Without no_wait the open windows are
// disabled and the call returns when the program has ended. A missing program is
// reported in an error box headed by the title, and nothing is started. True when
// the program started.
bool START_EXE_PROGRAMA(const std::string& file, const std::string& argument = {}, const std::string& title = {},
                        dialogs::Window* owner = nullptr, bool no_wait = false);

// ---- Numbers and names ----
// The quotient; 0 for a zero divisor.
double NULA(double dividend, double divisor);
// The quantity as display text with the configured quantity decimals (section
// TOLMIR, key decimale_kolicine of the settings file; 3 when not set).
std::string KOLICINA__DECIMALI(double quantity);
// A 13-digit EAN-13 text for a document number ("C01-0042"): "2" (the in-store
// number range), the kind letter's place in the alphabet (two digits), the
// object code (two digits) and the four-digit number, zero-filled to twelve
// digits, and the check digit.
std::string MAKE_EAN13_FROM_BRJ0(const std::string& document_number);
// The check digit of twelve digits.
char ean13_check_digit(const std::string& twelve_digits);
// A per-user file of the temporary folder: the same name for the same two
// arguments for the whole run.
std::string TMP(const std::string& prefix, const std::string& extension);

// Shows the text file read-only in the text viewer; returns when it is closed.
void LISTAJ(const std::string& file, const std::string& unused = {}, bool flag = false);

// ---- Fields of the selected work area ----
// Stores the value into the named field of the current record of the selected
// work area. When it cannot (no table, no such field, no lock, a value that does
// not fit), an error box names the caption and the reason and nothing is
// written. True when stored (its callers ignore it).
bool PLACE(const std::string& caption, const std::string& field, const xbase::Value& value);
// PLACE's work on a given area, without the box: nothing when the value was
// stored, otherwise the box's text (lines by ";"), so that a caller holding a
// lock shows it after releasing the lock.
std::optional<std::string> place_into(xbase::WorkArea& area, const std::string& caption, const std::string& field,
                                      const xbase::Value& value);
// True when the table of the selected work area has a field of that name.
bool POSTOJI_POLJE(const std::string& field);

}  // namespace tolmir

namespace tolmir {

// ---- Option and information dialogs of the menu bar ----
// Each option dialog shows the stored choice of its kind (section TOLMIR of the
// base library's settings file) as a radio group and stores a confirmed change
// at once; "Odustani" or the close box keep the stored choice.
//   CFG_ZIPDRAJV_CHECKBOX  "Gde se arhiviraju podaci"   key arhiva  (1 folder ARHIVA of the data
//                          folder, 2 the data folder itself, 3 a removable disk)
//   CFG_EDITOR_CHECKBOX    "Čime se pregledaju podaci"  key pregled (1 the program's text viewer,
//                          2 the system's text editor)
//   CFG_PRINTER_CHECKBOX   "Čime se štampaju podaci"    key stampa  (1 preview first, 2 straight
//                          to the printer, 3 a PDF file)
void CFG_ZIPDRAJV_CHECKBOX();
void CFG_EDITOR_CHECKBOX();
void CFG_PRINTER_CHECKBOX();
// The stored choice of one of those keys (1 when not set or out of range).
int option_choice(const std::string& key);

// Shows where the program and its database lie: program, data and temporary folders.
void LOKACIJA_PROGRAMA_DATABASE();
// The author information box.
void XC_AUTOR1();
// The about box of the program: its name, the product and the version.
void O_PROGRAMU(const std::string& program_name);

}  // namespace tolmir

namespace tolmir {

// ---- The program's version ----
// Sets the version text GDE_VER gives for the rest of the run (the program's
// start-up calls it; empty: the build's own version again).
void set_program_version(const std::string& version);
// The running program's version text: the one set, or the build's version.
std::string GDE_VER();

// ---- Preview and print of a text file ----
// The answers of PREGLED_STAMPA_STAMPA_IZLAZ. The actions leave the callers'
// loop going; only the exit and the close box end it.
inline constexpr int kClosed = 0;
inline constexpr int kViewText = 1;      // the text viewer
inline constexpr int kPreview = 2;       // the report engine's preview (it saves a PDF too)
inline constexpr int kPrint = 3;         // the report engine's print
inline constexpr int kExit = 5;
// Offers the text file for viewing, preview and print in a choice box headed by
// the title, carries out the action chosen and returns its answer. The picture
// number keeps the standard look. A missing file is reported and gives kClosed
// without a box, so that the caller's loop ends.
int PREGLED_STAMPA_STAMPA_IZLAZ(const std::string& title, int picture, const std::string& text_file);

}  // namespace tolmir
