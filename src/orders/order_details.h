#pragma once
// The special data of a customer order: one record of the special-data table
// (the session's Spi_dod, alias DP while its window is open) with four cards
// (1 orderer, 2 delivery place, 3 issuer, 4 receiver), header, footer and note
// texts; the summary of it that the order's list record (alias oSPISAK)
// carries; the cards filled from the firm's registers (KUP.DBF, SP_OB.DBF,
// RAD1.DBF and RAD5.DBF, read only); the linked-document codes of STAT_.
//
// Each routine named by the system reads the selected work area and the
// session and calls a core function here that takes its tables as parameters.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ops/journal.h"
#include "ops/order_ref.h"
#include "ops/outcome.h"

namespace dialogs {
class Window;
}
namespace xbase {
class WorkArea;
}

namespace orders {

inline constexpr const char* kSpecialAlias = "DP";

// ---- The record ----

enum class SpecialRecord { Found, Appended, NotAppended };

// Puts the special-data area on the order's record: the first in record order
// whose UUID_ equals the identity, or, for an order without identity, whose
// trimmed BRJ0_ equals the trimmed number. Appends a record with the number (as
// given) and the identity when there is none; an append refused by another
// workstation's table lock gives NotAppended (nothing written).
// Precondition: dp is open shared. The appended record is locked by dp.
SpecialRecord find_special_record(xbase::WorkArea& dp, const std::string& number, const std::string& uuid);

// ---- The summary in the list record ----

// The working object whose orders the list holds.
struct WorkingObject {
    std::string code;  // MAG
    std::string name;  // MAG_NAZ
};

enum class CopyOutcome { Copied, Busy };

// Copies the summary of dp's current record into list's current record:
// DOBS_ := OBJ0_, DOBN_ := NAZ0_, MAGS_ and MAGN_ := the working object,
// BRJ1_ := BRO0_, DAT1_ := DTD0_, VAL1_ := DTI0_, DOBI_ := OBJ3_,
// DOBM_ := NAZ3_, each cut to the list field's width. An empty text or date is
// not copied, so what the list record holds stays. The list record is locked
// for the copy alone, and only a lock this call took is released (one its
// caller held stays). Busy, with nothing written, when another workstation
// holds the record.
CopyOutcome copy_summary(xbase::WorkArea& list, xbase::WorkArea& dp, const WorkingObject& object);

// Runs fn with list's current record locked (taking the lock when list does
// not hold it, and releasing only that one), then writes the record out.
// False, with fn not run, when the lock is refused.
bool with_list_record(xbase::WorkArea& list, const std::function<void(xbase::WorkArea&)>& fn);

// ---- The save ----

// Texts of memo fields by field name, as the record keeps them.
using SpecialTexts = std::map<std::string, std::string>;

// The name the network message gives the order list.
inline constexpr const char* kOrderListName = "Spisak dokumenata";

// Saves the special data of the order: with the order's list record locked
// (taken for the save alone unless the list holds it, and read again under
// the lock), the texts go into dp's memo fields and dp's record is written,
// then the summary is copied into the list record as copy_summary does.
// Precondition: dp stands on the order's special-data record and holds its
// lock. A failed write of dp puts the record back as the disk held it before
// the save (its texts' old blocks included; the changes not yet written are
// dropped, as the engine drops a record change it could not write), the list
// untouched, and gives failed with the message; when the put-back fails too,
// the journal stays and the next open copies the summary of the record as the
// disk then holds it. The list's copy is a step of
// its own: when another workstation holds the list record the special data is
// saved alone and the outcome is busy naming the list; a failed write of the
// list record leaves it as it was and gives failed.
// A journal beside the tables (ops/journal.h) names the summary copy before
// the record is written, so that the next save finishes a copy a stopped
// program left undone: once the list record's lock is held, what a stopped
// save left over the two tables is settled through these areas, before
// anything is written, and the note shown after that lock went (dp's record
// lock, the window's own, stays).
ops::Outcome save_special_data(xbase::WorkArea& dp, const ops::OrderRef& order, const SpecialTexts& texts,
                               const WorkingObject& object);
// The journal steps of the special-data save, for ops::repair_journals.
ops::Finishers special_data_finishers();

// Saves DP's record with the texts and copies the summary into oSPISAK's
// current record (save_special_data with the session's MAG and MAG_NAZ), then
// commits every open work area, so that what the window has entered so far
// reaches the disk too; shows the outcome (a busy list record: the network
// message naming the list; a failed write, of the save or of that commit, the
// error box).
void UPDATETOTALS(const SpecialTexts& texts = {});

// ---- Register records ----

struct Customer {
    std::string code, name, country, place, address, person, phone, registration, tax_number;
};
struct BusinessObject {
    std::string code, name, place, address, person, phone;
};
struct Employee {
    int number = 0;
    std::string surname, first_name, father, firm, unit, job, phone;
};

// The first record in record order whose trimmed KUDS_ equals the trimmed code.
std::optional<Customer> find_customer(xbase::WorkArea& kup, const std::string& code);
// The first record whose trimmed SIFRA_ equals the trimmed code.
std::optional<BusinessObject> find_object(xbase::WorkArea& objects, const std::string& code);
// Surname, first name and father's name of the first RAD1 record whose RBR_ is
// the employee's number; nothing changes when there is none.
void read_employee_name(xbase::WorkArea& rad1, Employee& e);
// Firm, work unit, job and phone from the first RAD5 record of the number.
void read_employee_post(xbase::WorkArea& rad5, Employee& e);

// ---- Card fillers (into the current record of dp, each value cut to its field) ----

// Card 1 from a customer: KOTREBA_ "KUPAC", code, name, country and place,
// address, person, phone, registration and tax numbers.
void KOTREBA_KUP(xbase::WorkArea& dp, const Customer& c);
// Card 2 from a customer: KOUZIMA_ "KUPAC", code, name, country and place,
// address, person, phone.
void KOUZIMA_KUP(xbase::WorkArea& dp, const Customer& c);
// Cards 1 to 4 from one of the firm's objects, kind words "MAGACIN",
// "MAGACIN", "PLANIRANJE" and "PROIZVODNJA".
void KOTREBA_OBJ(xbase::WorkArea& dp, const BusinessObject& o);
void KOUZIMA_OBJ(xbase::WorkArea& dp, const BusinessObject& o);
void KOPRAVI_OBJ(xbase::WorkArea& dp, const BusinessObject& o);
void KOPRIMA_OBJ(xbase::WorkArea& dp, const BusinessObject& o);
// Cards 3 and 4 from an employee: kind "ODGOVORNO LICE", the number in four
// digits, the full name, firm, work unit, job, phone.
void KOPRAVI_LIC(xbase::WorkArea& dp, const Employee& e);
void KOPRIMA_LIC(xbase::WorkArea& dp, const Employee& e);

// The place of a customer card: the trimmed country, " | " and the place, or
// the place alone when the country is blank.
std::string country_and_place(const Customer& c);
// Surname, first name and father's name, each trimmed, one blank between.
std::string full_name(const Employee& e);

// The object kinds the object pick of a card offers.
std::string object_kinds_for_card(int card);

// ---- The employees program's answer ----

// The answer file of the employees program (lumerka.txt in the program folder).
std::string employee_answer_file();
// The employee chosen in the answer file's text: its first "|"-separated field
// (blanks at both ends and NUL characters do not count) read as a number of one
// to four digits. Nothing (nobody chosen) for a missing, empty, "*",
// non-numeric or longer answer.
std::optional<int> employee_answer(const std::optional<std::string>& file_text);

// ---- The pick buttons (the window's DP record current and locked) ----

// Customer pick: KOSTRAN's customer list, then card 1 or 2 from KUP.DBF.
void KUPAC1(dialogs::Window& GetList, int card);
// Own-object pick: the objects picker, then card 1 to 4 from SP_OB.DBF.
void MAGACIN1(dialogs::Window& GetList, int card);
// Employee pick: the employees program, then card 3 or 4 from RAD1.DBF and
// RAD5.DBF. The answer file is removed before the program starts, so an
// answer left by an earlier run is never taken.
void LICE1(dialogs::Window& GetList, int card);

// ---- Linked documents and status ----

// The link list and the status list of the document page.
const std::vector<std::string>& aDO();
const std::vector<std::string>& aJOB();

struct LinkChoice {
    enum class Result { Appended, Present, Blank, NoRoom } result = Result::Blank;
    std::string value;  // the new STAT_ (the stored one, trimmed, unless Appended)
};
// STAT_ with the entry's two-letter code and "," appended to the trimmed
// stored codes. A code already in the list, the blank entry, and a code that
// would not fit the 25 characters leave the list as it was.
LinkChoice append_link(const std::string& stat, const std::string& entry);
// append_link over oSPISAK's current STAT_; the new value, or the stored one.
std::string VRA(const std::string& entry);

// ---- Help ----

// The window's help text for the document kind, lines ended by CR LF.
std::string order_details_help_text(const std::string& referat);
// Writes the help text (for the session's REFERAT) to a temporary text file and
// shows it in the text viewer.
void HELPA();

}  // namespace orders
