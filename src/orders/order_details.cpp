// The order's special-data record, its summary in the list record, the cards
// filled from the firm's registers and the linked-document codes.
#include "orders/order_details.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "maker/kostran.h"
#include "maker/tolmir.h"
#include "objects/objects_picker.h"
#include "ops/journal.h"
#include "orders/list_alias.h"
#include "orders/order_save.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/guard.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/process.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace orders {
namespace {

constexpr const char* kEmployeesProgram = "LUMERKA.EXE";
constexpr const char* kAnswerFile = "lumerka.txt";
// The answer is a number and a name or two; a longer file is not one.
constexpr std::size_t kAnswerMost = 4096;
constexpr std::size_t kStatWidth = 25;

bool blank_date(const xbase::Date& d) { return !d.ok(); }

// A register opened shared and read only for one pick; nothing is written
// through it, so closing it cannot lose anything.
xbase::UseResult open_register(const std::string& file, const std::string& alias) {
    xbase::UseOptions o;
    o.read_only = true;
    return xbase::use(tables::data_path(file), alias, o);
}

struct CardFields {
    const char* kind;
    const char* code;
    const char* name;
    const char* place;
    const char* address;
    const char* person;
    const char* phone;
};
constexpr CardFields kCards[] = {
    {"KOTREBA_", "OBJ0_", "NAZ0_", "MES0_", "ADR0_", "LIC0_", "TEL0_"},
    {"KOUZIMA_", "OBJ3_", "NAZ3_", "MES3_", "ADR3_", "LIC3_", "TEL3_"},
    {"KOPRAVI_", "OBJ1_", "NAZ1_", "MES1_", "ADR1_", "LIC1_", "TEL1_"},
    {"KOPRIMA_", "OBJ2_", "NAZ2_", "MES2_", "ADR2_", "LIC2_", "TEL2_"},
};

void fill_card(xbase::WorkArea& dp, int card, const std::string& kind, const std::string& code,
               const std::string& name, const std::string& place, const std::string& address,
               const std::string& person, const std::string& phone) {
    const CardFields& f = kCards[card - 1];
    dp.put(f.kind, kind);
    dp.put(f.code, code);
    dp.put(f.name, name);
    dp.put(f.place, place);
    dp.put(f.address, address);
    dp.put(f.person, person);
    dp.put(f.phone, phone);
}

void fill_object(xbase::WorkArea& dp, int card, const std::string& kind, const BusinessObject& o) {
    fill_card(dp, card, kind, o.code, o.name, o.place, o.address, o.person, o.phone);
}

void fill_employee(xbase::WorkArea& dp, int card, const Employee& e) {
    char code[16];
    std::snprintf(code, sizeof code, "%04d", e.number);
    fill_card(dp, card, "ODGOVORNO LICE", code, full_name(e), e.firm, e.unit, e.job, e.phone);
}

std::string two_letter_code(const std::string& entry) { return text::trim(text::left(entry, 2)); }

}  // namespace

// ---------------------------------------------------------------- the record

SpecialRecord find_special_record(xbase::WorkArea& dp, const std::string& number, const std::string& uuid) {
    const std::string id = text::trim(uuid);
    const std::string no = text::trim(number);
    // The identity decides: a record left by a deleted order whose number came
    // back is not taken for the new order.
    const bool found = id.empty() ? dp.locate([&](xbase::WorkArea& a) { return text::trim(a.str("BRJ0_")) == no; })
                                  : dp.locate([&](xbase::WorkArea& a) { return text::trim(a.str("UUID_")) == id; });
    if (found) return SpecialRecord::Found;
    if (!dp.append_blank()) return SpecialRecord::NotAppended;
    dp.put("BRJ0_", number);
    dp.put("UUID_", uuid);
    return SpecialRecord::Appended;
}

// ---------------------------------------------------------------- the summary

bool with_list_record(xbase::WorkArea& list, const std::function<void(xbase::WorkArea&)>& fn) {
    if (list.eof()) return false;
    const std::uint32_t rec = list.recno();
    const bool held = list.is_locked(rec);
    if (!held && !list.lock_record(rec)) return false;
    struct Release {
        xbase::WorkArea& list;
        std::uint32_t rec;
        bool held;
        ~Release() {
            if (!held) list.table().unlock_record(rec);
        }
    } release{list, rec, held};
    fn(list);
    list.commit();
    return true;
}

namespace {

// What the list record takes over from the special data.
struct Summary {
    struct Text {
        const char* to;
        std::string value;
    };
    struct Day {
        const char* to;
        xbase::Date value;
    };
    std::vector<Text> texts;
    std::vector<Day> days;
};

Summary summary_of(xbase::WorkArea& dp, const WorkingObject& object) {
    return {{{"DOBS_", dp.str("OBJ0_")},
             {"DOBN_", dp.str("NAZ0_")},
             {"MAGS_", object.code},
             {"MAGN_", object.name},
             {"BRJ1_", dp.str("BRO0_")},
             {"DOBI_", dp.str("OBJ3_")},
             {"DOBM_", dp.str("NAZ3_")}},
            {{"DAT1_", dp.date("DTD0_")}, {"VAL1_", dp.date("DTI0_")}}};
}

void put_summary(xbase::WorkArea& list, const Summary& s) {
    // Empty special data leaves what the list record holds, so an orderer set
    // in the order form survives a look at the window.
    for (const Summary::Text& t : s.texts) {
        if (!text::is_blank(t.value)) list.put(t.to, t.value);
    }
    for (const Summary::Day& d : s.days) {
        if (!blank_date(d.value)) list.put(d.to, d.value);
    }
}

// The lock of the list's current record for one save: taken unless the list
// holds it already, and released only when taken here.
class ListRecordLock {
public:
    explicit ListRecordLock(xbase::WorkArea& list) : list_(list) {
        if (list.eof()) return;
        rec_ = list.recno();
        const bool had = list.is_locked(rec_);
        held_ = had || list.lock_record(rec_);
        taken_ = held_ && !had;
    }
    ~ListRecordLock() {
        if (taken_) list_.table().unlock_record(rec_);
    }
    ListRecordLock(const ListRecordLock&) = delete;
    ListRecordLock& operator=(const ListRecordLock&) = delete;
    bool held() const { return held_; }

private:
    xbase::WorkArea& list_;
    std::uint32_t rec_ = 0;
    bool held_ = false, taken_ = false;
};

// A write of the special-data record that failed: its error, and whether the
// record was put back as the disk held it before.
struct WriteFailure {
    std::string what;
    bool put_back = false;
};

// dp's current record as the disk holds it.
std::string disk_record(xbase::WorkArea& dp) {
    std::string disk(std::size_t(dp.table().record_length()), ' ');
    dp.table().read_record(dp.recno(), disk.data());
    return disk;
}

// dp's buffer made the record as the disk held it (disk_record), field by field.
void put_back_record(xbase::WorkArea& dp, const std::string& disk) {
    const xbase::Structure& fields = dp.structure();
    for (int i = 0; i < int(fields.size()); ++i) {
        const std::string_view was(disk.data() + dp.table().offsets()[std::size_t(i)],
                                   std::size_t(fields[std::size_t(i)].length));
        if (dp.raw(i) != was) dp.put_back_raw(i, was);
    }
}

// Writes the texts and dp's record as one step. A failed write (of a text,
// the record or the header after it) puts the record back as the disk held it
// before, its memo fields' blocks included: a text goes to new blocks, so the
// old ones still hold the old texts, and the put-back is one record write.
std::optional<WriteFailure> write_special_record(xbase::WorkArea& dp, const SpecialTexts& texts) {
    const std::string disk = disk_record(dp);
    try {
        for (const auto& [field, value] : texts) {
            if (dp.str(field) != value) dp.put(field, value);
        }
        dp.commit();
        return std::nullopt;
    } catch (const xbase::Error& e) {
        WriteFailure failed{dialogs::failure_text(e), false};
        try {
            put_back_record(dp, disk);
            dp.commit();
            failed.put_back = true;
        } catch (const xbase::Error&) {
        }
        return failed;
    }
}

}  // namespace

CopyOutcome copy_summary(xbase::WorkArea& list, xbase::WorkArea& dp, const WorkingObject& object) {
    if (list.eof() || dp.eof()) return CopyOutcome::Copied;
    // Read before the lock, so that the lock covers the writes alone.
    const Summary s = summary_of(dp, object);
    const bool copied = with_list_record(list, [&](xbase::WorkArea& a) { put_summary(a, s); });
    return copied ? CopyOutcome::Copied : CopyOutcome::Busy;
}

namespace {

constexpr const char* kSummaryStep = "special-data-summary";

std::vector<xbase::TableSpec> special_data_tables(const xbase::WorkArea& list, const xbase::WorkArea& dp) {
    xbase::TableSpec l, d;
    l.path = list.path();
    l.alias = "_JRNLIST";
    d.path = dp.path();
    d.alias = "_JRNDP";
    return {l, d};
}

// The summary a save had not copied when its program stopped: the list record
// (found again by number and identity) takes it from the special-data record,
// as it stands on disk now. args: list record, number, UUID_, special-data
// record, MAG, MAG_NAZ.
void finish_summary(ops::RepairTables& t, const std::vector<std::string>& args) {
    if (args.size() != 6) throw xbase::Error(t[0].path(), "damaged operation journal");
    xbase::WorkArea& list = t[0];
    xbase::WorkArea& dp = t[1];
    const auto same = [&](xbase::WorkArea& a) {
        const std::string id = a.field_index("UUID_") < 0 ? std::string() : a.str("UUID_");
        return text::trim(a.str("BRJ0_")) == text::trim(args[1]) && text::trim(id) == text::trim(args[2]);
    };
    const std::optional<std::uint32_t> at = record_number(args[0]), dp_at = record_number(args[3]);
    if (!at || !dp_at) throw xbase::Error(t[0].path(), "damaged operation journal");
    list.go_to(*at);
    dp.go_to(*dp_at);
    // The order or its record went meanwhile: nothing is left to copy.
    if (list.eof() || dp.eof() || list.deleted() || !same(list) || !same(dp)) return;
    if (copy_summary(list, dp, {args[4], args[5]}) == CopyOutcome::Busy)
        throw xbase::LockError(list.path(), "the order list record is busy");
}

}  // namespace

ops::Finishers special_data_finishers() { return {{kSummaryStep, finish_summary}}; }

namespace {

// A committed save's journal whose one step left is the summary copy.
bool summary_only(const ops::Journal::Content& c) {
    const bool committed = c.phase == ops::Journal::Phase::Committed || c.phase == ops::Journal::Phase::Marked;
    return committed && !c.steps.empty() && std::all_of(c.steps.begin(), c.steps.end(), [](const ops::Journal::Step& s) {
               return s.kind == ops::Journal::Step::Kind::Finish && s.name == kSummaryStep;
           });
}

// The save under the list record's lock; the repair's notes are left in notes.
ops::Outcome save_under_lock(xbase::WorkArea& dp, const ops::OrderRef& order, const SpecialTexts& texts,
                             const WorkingObject& object, std::vector<std::string>& notes) {
    xbase::WorkArea& list = *order.list;
    if (list.eof() || list.recno() != order.recno) list.go_to(order.recno);
    const ListRecordLock lock(list);
    {
        // Settled through the list's area, whose record lock a second
        // descriptor could not have; dp is read as the disk holds it (its
        // buffer keeps the entries this save writes). With the order's list
        // record held elsewhere a dead save's summary copy waits for it: it
        // copies the record as it stands when it runs, this save's included.
        // Any other journal over the tables is settled here or fences them.
        const ops::Waits waits = lock.held() ? ops::Waits{} : ops::Waits{summary_only};
        bool pending = false;
        try {
            notes = ops::repair_journals_through(special_data_tables(list, dp), {&list, nullptr}, special_data_finishers(),
                                                 &pending, waits);
        } catch (const xbase::Error& e) {
            list.go_to(order.recno);
            return ops::Outcome::failed(dialogs::failure_text(e));
        }
        list.go_to(order.recno);
        // Nothing is written over a journal left unsettled: its note tells
        // why, and the entries go as they do when the journal cannot be written.
        if (pending) {
            put_back_record(dp, disk_record(dp));
            return ops::Outcome::refused();
        }
    }
    // The record's write is one step; the summary copy after it is finished
    // by the next save when this program stops in between.
    ops::Journal journal("special-data", "posebni podaci porudžbine " + text::trim(order.BRJ0_),
                         special_data_tables(list, dp));
    journal.finishing(kSummaryStep, {std::to_string(order.recno), order.BRJ0_, order.UUID_, std::to_string(dp.recno()),
                                     object.code, object.name});
    try {
        if (!list.eof()) journal.commit();
    } catch (const xbase::Error& e) {
        // Nothing is written yet, and nothing may be without the journal: the
        // entries go, as they do when the record's write is put back.
        journal.close();
        put_back_record(dp, disk_record(dp));
        return ops::Outcome::failed(dialogs::failure_text(e));
    }
    if (const std::optional<WriteFailure> failed = write_special_record(dp, texts)) {
        // Put back, the save never happened. Otherwise what the disk holds is
        // not known here: the journal stays, and the next open copies the
        // summary of the record as it stands then.
        if (failed->put_back) journal.close();
        return ops::Outcome::failed(failed->what);
    }
    if (list.eof()) return ops::Outcome::done();
    if (!lock.held()) {
        journal.close();
        return ops::Outcome::busy(kOrderListName);
    }
    try {
        put_summary(list, summary_of(dp, object));
        list.commit();
    } catch (const xbase::Error& e) {
        // The journal stays: the next save copies the summary.
        return ops::Outcome::failed(dialogs::failure_text(e));
    }
    journal.close();
    return ops::Outcome::done();
}

}  // namespace

ops::Outcome save_special_data(xbase::WorkArea& dp, const ops::OrderRef& order, const SpecialTexts& texts,
                               const WorkingObject& object) {
    if (dp.eof()) return ops::Outcome::done();
    std::vector<std::string> notes;
    const ops::Outcome saved = save_under_lock(dp, order, texts, object, notes);
    ops::show_repair_notes(notes);
    return saved;
}

void UPDATETOTALS(const SpecialTexts& texts) {
    xbase::WorkArea* list = xbase::area(kListAlias);
    xbase::WorkArea* dp = xbase::area(kSpecialAlias);
    const session::Session& s = session::session();
    ops::Outcome saved = ops::Outcome::done();
    try {
        const std::optional<ops::OrderRef> order = list ? ops::OrderRef::at(*list) : std::nullopt;
        if (dp && order) saved = save_special_data(*dp, *order, texts, {s.object.MAG, s.object.MAG_NAZ});
        xbase::commit_all();
    } catch (const xbase::Error& e) {
        // A full disk fails the other tables' writes too: told in the same box.
        if (saved.ok()) saved = ops::Outcome::failed(dialogs::failure_text(e));
    }
    ops::show(saved);
}

// ---------------------------------------------------------------- registers

std::optional<Customer> find_customer(xbase::WorkArea& kup, const std::string& code) {
    const std::string wanted = text::trim(code);
    if (!kup.locate([&](xbase::WorkArea& a) { return text::trim(a.str("KUDS_")) == wanted; })) return std::nullopt;
    return Customer{kup.str("KUDS_"), kup.str("KUDN_"), kup.str("REPU_"), kup.str("MEST_"), kup.str("ADRE_"),
                    kup.str("LICE_"), kup.str("TFON_"), kup.str("MBR_"),  kup.str("PIB_")};
}

std::optional<BusinessObject> find_object(xbase::WorkArea& objects, const std::string& code) {
    const std::string wanted = text::trim(code);
    if (!objects.locate([&](xbase::WorkArea& a) { return text::trim(a.str("SIFRA_")) == wanted; })) {
        return std::nullopt;
    }
    return BusinessObject{objects.str("SIFRA_"),  objects.str("NAZIV1_"), objects.str("MESTO_"),
                          objects.str("ADRES_"), objects.str("POSL1_"),  objects.str("TELEF_")};
}

void read_employee_name(xbase::WorkArea& rad1, Employee& e) {
    if (!rad1.locate([&](xbase::WorkArea& a) { return a.num("RBR_") == e.number; })) return;
    e.surname = rad1.str("PREZIME_");
    e.first_name = rad1.str("IME_");
    e.father = rad1.str("OTAC_");
}

void read_employee_post(xbase::WorkArea& rad5, Employee& e) {
    if (!rad5.locate([&](xbase::WorkArea& a) { return a.num("RBR_") == e.number; })) return;
    e.firm = rad5.str("FIRMA_");
    e.unit = rad5.str("RJ_");
    e.job = rad5.str("RADMESTO_");
    e.phone = rad5.str("TELEFONF_");
}

// ---------------------------------------------------------------- fillers

std::string country_and_place(const Customer& c) {
    const std::string country = text::trim(c.country);
    return country.empty() ? c.place : country + " | " + c.place;
}

std::string full_name(const Employee& e) {
    return text::trim(e.surname) + " " + text::trim(e.first_name) + " " + text::trim(e.father);
}

void KOTREBA_KUP(xbase::WorkArea& dp, const Customer& c) {
    fill_card(dp, 1, "KUPAC", c.code, c.name, country_and_place(c), c.address, c.person, c.phone);
    dp.put("MBR0_", c.registration);
    dp.put("PIB0_", c.tax_number);
}

void KOUZIMA_KUP(xbase::WorkArea& dp, const Customer& c) {
    fill_card(dp, 2, "KUPAC", c.code, c.name, country_and_place(c), c.address, c.person, c.phone);
}

void KOTREBA_OBJ(xbase::WorkArea& dp, const BusinessObject& o) { fill_object(dp, 1, "MAGACIN", o); }
void KOUZIMA_OBJ(xbase::WorkArea& dp, const BusinessObject& o) { fill_object(dp, 2, "MAGACIN", o); }
void KOPRAVI_OBJ(xbase::WorkArea& dp, const BusinessObject& o) { fill_object(dp, 3, "PLANIRANJE", o); }
void KOPRIMA_OBJ(xbase::WorkArea& dp, const BusinessObject& o) { fill_object(dp, 4, "PROIZVODNJA", o); }
void KOPRAVI_LIC(xbase::WorkArea& dp, const Employee& e) { fill_employee(dp, 3, e); }
void KOPRIMA_LIC(xbase::WorkArea& dp, const Employee& e) { fill_employee(dp, 4, e); }

std::string object_kinds_for_card(int card) {
    switch (card) {
        case 1:
        case 2: return "P1,P2,P3,P4,P5,R1,R2,R3,R4,R5";
        case 4: return "PJ";
        default: return "P1,P2,P3,P4,P5";
    }
}

// ---------------------------------------------------------------- the answer

std::string employee_answer_file() { return os::join(os::program_folder(), kAnswerFile); }

std::optional<int> employee_answer(const std::optional<std::string>& file_text) {
    if (!file_text) return std::nullopt;
    std::string t;
    for (char c : *file_text) {
        if (c != '\0') t += c;
    }
    t = text::trim(t);
    const std::string first = text::trim(t.substr(0, t.find('|')));
    // Outside text: digits only, and no more than the card's four.
    if (first.empty() || first.size() > 4) return std::nullopt;
    if (!std::all_of(first.begin(), first.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return std::stoi(first);
}

// ---------------------------------------------------------------- picks

void KUPAC1(dialogs::Window& GetList, int card) {
    xbase::SelectionGuard keep;
    xbase::WorkArea& dp = xbase::current();
    const std::optional<std::string> file = kostran::register_file("K");
    if (!file) {
        tolmir::C__GRESKA("Registar kupaca nije formiran");
        return;
    }
    // No code handed over: a list left without a choice then answers none, never
    // the customer of an earlier pick.
    if (!kostran::KUP_CFG_UPISI("", "")) {
        tolmir::C__GRESKA("Izbor kupca nije moguć: fajl izbora se ne može upisati");
        return;
    }
    kostran::KD_SIFARNIK("K");
    const std::string code = text::trim(kostran::KUP_CFG_CITAJ());
    if (code.empty()) return;
    std::optional<Customer> c;
    {
        xbase::UseOptions o;
        o.read_only = true;
        xbase::UseResult r = xbase::use(*file, "KUP", o);
        if (!r) {
            tolmir::S_NET("KUP.DBF");
            return;
        }
        c = find_customer(*r.area, code);
    }
    if (c && card == 1) KOTREBA_KUP(dp, *c);
    if (c && card == 2) KOUZIMA_KUP(dp, *c);
    GetList.refresh();
}

void MAGACIN1(dialogs::Window& GetList, int card) {
    xbase::SelectionGuard keep;
    xbase::WorkArea& dp = xbase::current();
    const auto chosen = objects::__LISTA_BROWSER_OBJEKATA(object_kinds_for_card(card), false);
    if (!chosen) return;
    std::optional<BusinessObject> o;
    {
        xbase::UseResult r = open_register("SP_OB.DBF", "OBJ");
        if (r.status == xbase::OpenStatus::InUse) {
            tolmir::S_NET("SP_OB.DBF");
            return;
        }
        if (r) o = find_object(*r.area, (*chosen)[0]);
    }
    if (o) {
        switch (card) {
            case 1: KOTREBA_OBJ(dp, *o); break;
            case 2: KOUZIMA_OBJ(dp, *o); break;
            case 3: KOPRAVI_OBJ(dp, *o); break;
            case 4: KOPRIMA_OBJ(dp, *o); break;
            default: break;
        }
    }
    GetList.refresh();
}

void LICE1(dialogs::Window& GetList, int card) {
    xbase::SelectionGuard keep;
    xbase::WorkArea& dp = xbase::current();
    if (!tables::data_file_exists("RAD1.DBF")) {
        tolmir::C__GRESKA("Registar zaposlenih nije formiran");
        return;
    }
    if (os::find_program(kEmployeesProgram).empty()) {
        tolmir::C__GRESKA("Registar zaposlenih ne postoji");
        return;
    }
    // The answer of an earlier run (this workstation's or another's) must not
    // pass for this one: the file goes before the program starts.
    const std::string answer = employee_answer_file();
    for (std::optional<std::string> old = os::find_file(answer); old; old = os::find_file(answer)) {
        std::error_code ec;
        if (!std::filesystem::remove(*old, ec)) {
            tolmir::C__GRESKA("Odgovor registra zaposlenih se ne može obrisati:;" + *old);
            return;
        }
    }
    if (!tolmir::START_EXE_PROGRAMA(kEmployeesProgram, {}, "Registar zaposlenih", &GetList)) return;
    const std::optional<std::string> found = os::find_file(answer);
    const std::optional<int> number = employee_answer(found ? os::read_small_file(*found, kAnswerMost) : std::nullopt);
    if (!number) return;

    Employee e;
    e.number = *number;
    {
        xbase::UseResult r1 = open_register("RAD1.DBF", "R1");
        if (!r1) {
            tolmir::S_NET("RAD1.DBF");
            return;
        }
        read_employee_name(*r1.area, e);
    }
    // A firm without the second register still gets the name.
    if (tables::data_file_exists("RAD5.DBF")) {
        xbase::UseResult r5 = open_register("RAD5.DBF", "R5");
        if (!r5) {
            tolmir::S_NET("RAD5.DBF");
            return;
        }
        read_employee_post(*r5.area, e);
    }
    if (card == 3) KOPRAVI_LIC(dp, e);
    if (card == 4) KOPRIMA_LIC(dp, e);
    GetList.refresh();
}

// ---------------------------------------------------------------- links

const std::vector<std::string>& aDO() {
    static const std::vector<std::string> list = {
        "PO - Ponuda",           "PF - Profaktura",           "OT - Otpremnica",           "FK - Faktura",
        "AR - Avansni račun",    "PL - Paking lista",         "TL - Transportni list",     "PP - Porudzbina proizvoda",
        "RP - Rezervacija proizvod", "PN - Proizvodni nalog", "PM - Porudzbina materijal", "RM - Rezervacija materija",
        "  "};
    return list;
}

const std::vector<std::string>& aJOB() {
    static const std::vector<std::string> list = {
        "R - U RADU",           "P - POSLATA PONUDA",     "Y - PRIHVAĆENA PONUDA",
        "N - ODBIJENA PONUDA",  "K - POSLATA PROFAKTURA", "O - POSLATA OTPREMNICA",
        "F - POSLATA FAKTURA",  "Z - ZATVORENO PLAĆENO",  "X - ZATVORENO NEPLAĆENO",
        "  "};
    return list;
}

LinkChoice append_link(const std::string& stat, const std::string& entry) {
    const std::string stored = text::trim(stat);
    const std::string code = two_letter_code(entry);
    if (code.empty()) return {LinkChoice::Result::Blank, stored};
    // The field is read as a list of codes, each followed by ",".
    std::size_t start = 0;
    while (start < stored.size()) {
        const std::size_t end = stored.find(',', start);
        if (text::trim(stored.substr(start, end - start)) == code) return {LinkChoice::Result::Present, stored};
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const std::string value = stored + code + ",";
    if (text::length(value) > kStatWidth) return {LinkChoice::Result::NoRoom, stored};
    return {LinkChoice::Result::Appended, value};
}

std::string VRA(const std::string& entry) {
    const xbase::WorkArea* list = xbase::area(kListAlias);
    const std::string stat = list && !list->eof() ? list->str("STAT_") : std::string();
    return append_link(stat, entry).value;
}

}  // namespace orders
