#pragma once
// The text printouts of the production notes kept in a warehouse's books:
// the goods-issue note of materials (FS_/FT_<warehouse>.DBF, numbers I..) and
// the goods-received note of products (KS_/KT_<warehouse>.DBF, numbers K..).
// A note is found in its book list by its trimmed number, its lines are read
// by number, the money is divided by the settings rate when that is above 1,
// and the text (108 columns after a one-blank margin) goes to the report
// engine in Consolas 8, portrait.
//
// The cores work on values (the note's head and lines, the firm, the rate) or
// on the tables they are given; the routines under the system's names read
// the caller's record, the aliases ISPISAK/ISTAVKE and the session.
#include <optional>
#include <string>
#include <vector>

#include "docs/requisitions/requisition_printout.h"
#include "ops/outcome.h"
#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace docs {

// The two families: the same routines over different books and texts.
enum class NoteFamily { Issue, Received };

// The note's list record as the header prints it (the note-list layout).
struct NoteHead {
    std::string BRJ0_;  // as stored, twelve characters
    xbase::Date DAT0_;
    std::string BRJ1_;  // the production order's number, as stored
    std::string MAGS_, MAGN_;  // the warehouse recorded for the note
    std::string DOBS_, DOBN_;  // the production plant
};
NoteHead note_head(const xbase::WorkArea& list);

// The fields of a note line the table prints (money already converted).
struct NotePrintLine {
    std::string ROBS_, ROBN_, MERA_, TARI_;
    double PPUP_ = 0, KOLI_ = 0;
    double CENA_NAB_ = 0, CENA_VPR_ = 0, CENA_MPR_ = 0;
    double VRED_NAB_ = 0, VRED_VPR_ = 0, VRED_MPR_ = 0;
};
// The current record of a note-lines table, its money divided by the rate
// when that is above 1 (rounded to 2 decimals).
NotePrintLine note_line(const xbase::WorkArea& items, double kurs = 1);

// The sections, line by line, without the margin.
std::vector<std::string> note_header(NoteFamily family, const NoteHead& head, const FirmLines& firm);
std::vector<std::string> note_table(NoteFamily family, const std::vector<NotePrintLine>& lines, double kurs);
std::vector<std::string> note_footer();

// What the text of one note is made of.
struct NotePrint {
    NoteHead head;
    FirmLines firm;
    std::vector<NotePrintLine> lines;
    double kurs = 1;  // the rate the money was divided by (1 when it was not)
};
// Header, table and footer in this order.
std::vector<std::string> note_text(NoteFamily family, const NotePrint& print);

// The note to print: the warehouse whose book holds it (as given by the
// caller or the requisition line) and its number (compared trimmed).
struct NoteToPrint {
    std::string IMAG;
    std::string IBROJ;
};

// Reads the note into print (head, lines and the rate taken by the caller in
// print.kurs): refused with the family's box when the warehouse code is no
// code or its book is missing or damaged, when no list record has the number
// or the note has no line; busy naming the book's table when it cannot be
// opened. The caller's selected area is selected again.
ops::Outcome read_note(NoteFamily family, const NoteToPrint& note, NotePrint& print);

// Reads, writes and hands off one note: "STAMPA" prints, any other action
// previews. The rate is read anew (DEVIZNI___KURS) and left in kurs. Done
// once the report engine returned; otherwise what stopped it, not yet shown.
ops::Outcome print_note(NoteFamily family, const NoteToPrint& note, const std::string& akcija,
                        const FirmLines& firm, double& kurs);

// The goods-issue notes of a production order: its requisition lines in the
// working object's TT_<mag>.DBF (number compared trimmed), one note per
// material warehouse code (normalised to two digits) in ascending order, each
// after the box "Izdatnica za magacin materijala:  " + code, each note's
// failure shown before the next note. Done once the warehouses were gone
// through; refused when the order has no requisition (lines file missing, or
// no line of the number); busy when the lines are held.
ops::Outcome print_issue_notes_of_order(const std::string& mag, const std::string& order_number,
                                        const std::string& akcija, const FirmLines& firm, double& kurs);

// The values a caller of IZDATNICU_STAMPAJ2 / PRIJEMNICU_STAMPAJ2 sets, and
// the rate the last note was printed in (kurs). The entry points below pass
// their notes to the cores and leave these as they were but for kurs.
struct NotePrintVariables {
    std::string akcija;    // "STAMPA" prints, anything else previews
    std::string IMAG;      // the warehouse whose book holds the note
    std::string IBROJ;     // the note's number
    std::string ISpi_dok;  // FS_/KS_ + IMAG + ".DBF"
    std::string ISta_dok;  // FT_/KT_ + IMAG + ".DBF"
    double kurs = 1;
};
NotePrintVariables& note_print_variables();

// Entry points: the action ("STAMPA" prints; absent or anything else
// previews) and the source. "PROIZVODNI NALOG": the notes made from the
// production order at the selected area's current record (goods-issue: one
// per material warehouse of its requisition; goods-received: the one of the
// order's MAGS_); "ARHIVA IZDATNICA" / "ARHIVA PRIJEMNICA": the note at the
// selected area's current record (its MAGS_ and BRJ0_). Any other source
// prints and shows nothing. Failures are shown; the caller's area stays
// selected and on its record.
void IZDATNICU_STAMPAJ(const std::optional<std::string>& akcija = std::nullopt, const std::string& source = {});
void PRIJEMNICU_STAMPAJ(const std::optional<std::string>& akcija = std::nullopt, const std::string& source = {});

// One note from note_print_variables() (IMAG, IBROJ, akcija; the book names
// ISpi_dok/ISta_dok are those of IMAG). False, after its box, when the note
// cannot be printed.
bool IZDATNICU_STAMPAJ2();
bool PRIJEMNICU_STAMPAJ2();

// The sections under the system's names: the header of the note list
// record at the work area ISPISAK, the table of every record of ISTAVKE in
// the rate note_print_variables().kurs, and the footer. Empty when the work
// area is not open.
std::vector<std::string> IZDATNICA_NASLOV();
std::vector<std::string> IZDATNICA_TABELA();
std::vector<std::string> IZDATNICA_KRAJ();
std::vector<std::string> PRIJEMNICA_NASLOV();
std::vector<std::string> PRIJEMNICA_TABELA();
std::vector<std::string> PRIJEMNICA_KRAJ();

}  // namespace docs
