#pragma once
// The maker's extended base library: the text viewer and temporary report text
// names, one-field entries, period dialogs, the standard window colours, fonts
// and pointers, browse colours, full-screen windows, the deletion permission and
// the progress list bar. Every window goes through the active dialogs::Ui.
#include <functional>
#include <optional>
#include <string>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/ui.h"

namespace tolmirx {

// Hands a text report file to the report engine: laid out in pages in the
// font, size and orientation ("P" or "L") through the template (full path or
// bare name looked up in the REPORT folder; empty: the default page), then
// previewed (mode 1, or any mode but 2) or printed (mode 2). The title names the
// preview and the PDF; english chooses the language of the engine's messages
// and of the preview (by default the Ui's).
// A missing text file or template is reported and gives no report. True when
// the report was shown, printed or saved.
bool ETXTFILE2FASTREPORT(const std::string& text_file, const std::string& template_path, int mode,
                         const std::string& font_name, double font_size, const std::string& orientation,
                         const std::string& title = {},
                         bool english = dialogs::language() == dialogs::Language::English);

// The name of a new temporary text file ("*.TXT") in the temporary folder; the
// caller may delete and write it.
std::string CTXT();

// The content of a text file as UTF-8: a file that is valid UTF-8 is taken as
// it is, any other as Windows-1250 (the printouts' code page). Nothing when the
// file cannot be read.
std::optional<std::string> read_text_file(const std::string& path);

// Shows the text file read-only in the text viewer under the titles, in the
// font (the viewer's fixed-pitch font when none); returns when it is closed. A
// missing file is reported in an error box.
void C_EDIT(const std::string& file, const std::string& title = {}, const std::string& subtitle = {},
            const std::optional<dialogs::Font>& font = std::nullopt);
// The same viewer under the title; the mode word "FULL" (full size) and an
// empty title show the file's name instead. The number changes nothing.
void NOTEPAD2(const std::string& file, const std::string& title = {}, int number = 0);

// One-field entry: the value typed, of the default's type. The field is width
// characters wide (the default's length when 0). A cancel gives the empty value
// (empty text, 0).
std::string EUPIS(const std::string& default_value, int width, const std::string& title, const std::string& prompt);
double EUPIS(double default_value, int width, const std::string& title, const std::string& prompt);
// A date typed as dd.mm.yyyy: one that does not exist (or no date at all) is
// refused with the date fields' box and asked again as typed; blanks and a
// cancel give the empty date.
dialogs::Date EUPIS(dialogs::Date default_value, int width, const std::string& title, const std::string& prompt);
// One-field entry as wide as the initial text; "|" in the label starts a second
// line. The text entered; empty when the user cancels.
std::string EUPIS0(const std::string& initial, const std::string& title, const std::string& label = {});
std::string EZADAJ(const std::string& initial, const std::string& title, const std::string& prompt);

// The period dialog: proposes first..last (this month when they are empty),
// leaves the chosen first and last day in them and returns true; a cancel
// leaves them and returns false. A period given backwards is turned round.
bool PERIOD_DATUMA2(const std::string& title, int number, dialogs::Date& first, dialogs::Date& last);

// Progress bar opened for a number of steps, advanced one step per call, closed.
void XGLISTA_START(int steps);
void XGLISTA_COUNT();
void XGLISTA_END();

// The program's standard window colours, fonts and pointers.
void I2018(dialogs::Color& co0, dialogs::Color& co1, dialogs::Color& co2, dialogs::Color& co3, dialogs::Color& co4,
           dialogs::Font& of1, dialogs::Font& of2, dialogs::Font& of3, dialogs::Font& of4, dialogs::Pointer& aCUR,
           dialogs::Pointer& oCUR);
// Sets the look that the next browse declared takes.
void BROWSER_COLOR();

// With the mode "POSTAVI" gives a newly created window the full-screen state
// kept in the settings; with "" switches the window between full screen and its
// normal size and keeps the new state.
void FULLSCREEN(dialogs::Window& window, const std::string& mode);
void FULLSCREENMENU(dialogs::Window& window);

// True when the installation's settings allow deleting (section TOLMIRX, key
// brisanje; allowed unless it is set false).
bool DELCFG();

// The checks every destructive operation passes, in this order: the settings
// allow deleting (DELCFG), the user's confirmation code (tolmir::C__SIFRA),
// then the operation's own question. False at the first refusal, and nothing
// further is asked.
bool deletion_confirmed(const std::function<bool()>& question);
// The same with the deletion question under "BRISANJE" (No proposed); a mode
// other than 1 asks no question.
bool deletion_confirmed(int mode, const std::string& question);

}  // namespace tolmirx

namespace tolmirx {

// ---- Help, manual, server set-up and permissions ----
// Called once at start: forgets the help topic of an earlier HELP_EXE.
void HELP_EXIT();
// The topic HELP_EXE showed last (empty after HELP_EXIT).
std::string help_topic();
// Shows the help text of a topic: HELP/<topic>.TXT of the program folder in the
// text viewer; a missing text is reported.
void HELP_EXE(const std::string& topic);
// Opens the program's manual KNJIGA.<extension> of the program folder in the
// system's viewer; a missing manual or viewer is reported.
void KNJIGA_PROGRAMA(const std::string& extension);
// Opens a file or an address in the system's viewer or browser (xdg-open),
// without waiting; a missing opener or a start that fails is reported under
// the title.
void open_outside(const std::string& what, const std::string& title);
// Replaces the system's opener for open_outside (tests record what would be
// opened); an empty function brings the system's opener back.
using OutsideOpener = std::function<void(const std::string& what)>;
void set_outside_opener(OutsideOpener opener);
// General help: with "exe" starts the help program HELP.EXE of the program
// folder; otherwise opens HELP.<extension> as the manual is opened.
void GENERALNI_HELP(const std::string& extension);
// Opens the web help address of the settings (section TOLMIRX, key web_help;
// only http and https addresses) in the system's browser; an address that is
// not set or not allowed is reported.
void WEB_HELP();
// Show how the program works with the database server (server mode) or without
// it (local mode): the data folder and the marker file that decides the mode.
void ADS_SERVER();
void LOC_SERVER();
// True when the user may change the firm and business year (section TOLMIRX,
// key ovlascenja; allowed unless it is set false). The level changes nothing.
bool OVLASCENJA(int level = 1);

}  // namespace tolmirx

namespace tolmirx {

// ---- The period a table covers ----
// The first and last date that the date field at that position (1-based) holds
// in the table of the selected work area, over all its records (those marked as
// deleted only while deleted records are visible); empty dates do not count.
// The table is read past the work area, so its position, filter and pending
// changes stay as they were. Nothing when no table is selected, the position
// names no date field, no record holds a date, or the table cannot be read.
std::optional<dialogs::Period> PERIOD_IZ_TABELE(int field_number);

}  // namespace tolmirx
