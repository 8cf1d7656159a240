#include "docs/requisitions/material_list_reservation.h"

#include <map>

#include "docs/base/record_lock.h"
#include "docs/requisitions/requisition_common.h"
#include "docs/requisitions/requisition_printout.h"
#include "docs/requisitions/reservation_records.h"
#include "maker/tolmir.h"
#include "ops/journal.h"
#include "ops/undo.h"
#include "platform/dialogs/guard.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_set.h"
#include "session/session.h"

namespace docs {
namespace {

constexpr const char* kSharedName = "Lista Rezervacija";
// A run whose write failed after its commit: done, and the next open finishes it.
constexpr const char* kReservedToFinish = "REZERVISANO;rezervisanje završava sledeće otvaranje liste materijala";
constexpr const char* kCancelledToFinish =
    "REZERVACIJA PONIŠTENA;poništenje završava sledeće otvaranje liste materijala";

xbase::TableSpec reserved_spec(xbase::OpenMode mode) { return data_table(kReservationsFile, "RESERVED", mode, {}, kSharedName); }

std::string lines_file(const std::string& mag) { return "1T_" + mag + ".DBF"; }

// A reservation's journal: the shared list held alone, the list header shared.
std::vector<xbase::TableSpec> journal_tables(const std::string& reserved_path, const std::string& header_path) {
    return {{reserved_path, "_JRNREZ", xbase::OpenMode::Exclusive, {}, kSharedName},
            {header_path, "_JRNLIST", xbase::OpenMode::Shared, {}, {}}};
}

// "Lista materijala X01-0012 od 07.05.2024", the first line of the check's boxes.
std::string list_line(const ListHeader& h) {
    return "Lista materijala " + text::trim(h.BRJ0_) + " od " + session_date(h.DAT0_);
}

// The question's number line: the number as stored after fifteen blanks.
std::string question(const std::string& first, const ListHeader& h) {
    return first + ";iz Proizvodnog naloga i Trebovanja materijala broj:;" + std::string(15, ' ') + h.BRJ0_ + " od     " +
           session_date(h.DAT0_) + ";";
}

// The header's record, locked for the flag write.
xbase::WorkArea& header_record(const ops::OrderRef& list) {
    xbase::WorkArea& l = *list.list;
    if (l.eof() || l.recno() != list.recno) l.go_to(list.recno);
    return l;
}

// What a stopped reservation or cancellation of the list left, settled under
// the header's record lock the caller holds (the lock of the reservation's
// check and write), through the caller's areas where given; the notes.
// pending: a journal over the tables stays, and nothing may be written.
std::vector<std::string> settle_under(const ops::OrderRef& list, xbase::WorkArea* reserved, bool* pending = nullptr) {
    const std::vector<std::string> notes = ops::repair_journals_through(
        journal_tables(reserved_spec(xbase::OpenMode::Exclusive).path, list.list->path()), {reserved, list.list}, {},
        pending);
    // The repair loses the header area's place.
    header_record(list);
    return notes;
}

ops::Outcome busy_header(const ListHeader& h) { return ops::Outcome::busy("Lista materijala " + text::trim(h.BRJ0_)); }

struct Progress {
    explicit Progress(std::size_t n) { tolmir::PROGRES1(int(n)); }
    ~Progress() { tolmir::PROGRES3(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
};

struct Wait {
    Wait() { tolmir::EC_P(); }
    ~Wait() { tolmir::EC_K(); }
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;
};

// The lines of the list in the working object's lines table.
ops::Outcome read_list_lines(const ops::OrderRef& list, const std::string& mag, std::vector<ReservedLine>& out) {
    xbase::SetResult r = xbase::open_set({data_table(lines_file(mag), "SP", xbase::OpenMode::Shared, {}, "REZERVACIJE")});
    if (!r) return ops::Outcome::of(r);
    out = reservation_lines(r.set[0], list.BRJ0_, mag);
    return ops::Outcome::done();
}

// The result box follows the writing step; the mark is the check's unless the list was reserved.
bool reserve_and_tell(const ops::OrderRef& list, const std::vector<ReservedLine>& lines, const std::string& mag) {
    ops::Outcome out = ops::Outcome::failed({});
    try {
        out = reserve_list(list, lines, mag);
    } catch (const xbase::Error& e) {
        out = ops::Outcome::failed(std::string("NIJE REZERVISANO;") + dialogs::failure_text(e), kSharedName);
    }
    const bool done = ops::show(out);
    // A run the next open finishes is a reservation made.
    const bool stands = out.message().rfind(kReservedToFinish, 0) == 0;
    tolmir::C__PORUKA(done || stands ? "REZERVISANO" : "NIJE REZERVISANO");
    return done;
}

}  // namespace

std::vector<ReservedLine> reservation_lines(xbase::WorkArea& lines, const std::string& number, const std::string& mag) {
    std::vector<ReservedLine> out;
    for (lines.go_top(); !lines.eof(); lines.skip()) {
        if (lines.deleted() || (!number.empty() && lines.str("BRJ0_") != number)) continue;
        const auto warehouse = material_warehouse_code(lines.str("OPST_"));
        if (!warehouse || *warehouse == text::trim(mag) || text::is_blank(lines.str("ROBS_"))) continue;
        out.push_back({*warehouse, lines.str("ROBS_"), lines.num("KOLI_"), lines.str("MERA_"), lines.num("CENA_VPR_")});
    }
    return out;
}

std::vector<ReservedLine> merged_lines(const std::vector<ReservedLine>& lines) {
    std::vector<ReservedLine> out;
    std::map<std::pair<std::string, std::string>, std::size_t> at;
    for (const ReservedLine& l : lines) {
        const auto [it, fresh] = at.try_emplace({l.warehouse, text::trim(l.article)}, out.size());
        if (fresh) {
            out.push_back(l);
            continue;
        }
        ReservedLine& m = out[it->second];
        m.quantity += l.quantity;
        m.unit = l.unit;
        m.price = l.price;
    }
    return out;
}

ListHeader list_header(const ops::OrderRef& list) {
    return {list.BRJ0_, list.DAT0_, list.has("UUID_") ? list.str("UUID_") : std::string()};
}

bool is_list_record(const xbase::WorkArea& reserved, const ListHeader& header, const std::string& mag) {
    if (reserved.deleted()) return false;
    const ReservationRecord r = reservation_record(reserved);
    if (!same_number(r.number, header.BRJ0_)) return false;
    const auto code = material_warehouse_code(r.warehouse);
    return code && is_material_record_of(r, *code, mag);
}

bool has_list_records(xbase::WorkArea& reserved, const ListHeader& header, const std::string& mag) {
    for (reserved.go_top(); !reserved.eof(); reserved.skip())
        if (is_list_record(reserved, header, mag)) return true;
    return false;
}

std::size_t store_reservation(xbase::WorkArea& reserved, const ops::OrderRef& list,
                              const std::vector<ReservedLine>& merged, const std::string& mag, bool* left_to_finish) {
    const ListHeader header = list_header(list);
    xbase::WorkArea& head = header_record(list);
    ops::Journal journal(merged.empty() ? "material-reservation-cancel" : "material-reservation",
                         (merged.empty() ? "poništenje rezervacije liste materijala " : "rezervacija liste materijala ") +
                             text::trim(header.BRJ0_),
                         journal_tables(reserved.path(), head.path()));
    // The list's records are told apart by a mark of this run in UUID_ first,
    // so that a repair marks exactly them: a customer order's product records
    // carry the same number.
    const std::string mark = os::new_uuid();
    std::vector<std::uint32_t> old;
    for (reserved.go_top(); !reserved.eof(); reserved.skip()) {
        if (!is_list_record(reserved, header, mag)) continue;
        old.push_back(reserved.recno());
        journal.overwriting(0, reserved, "BRJ0_", {"UUID_"});
    }
    const std::uint32_t first = reserved.reccount() + 1;
    if (!merged.empty()) journal.appending(0, first);
    head.go_to(list.recno);
    journal.overwriting(1, head, "BRJ0_", {"FLAG_"});

    ops::UndoList undo;
    bool committed = false;
    try {
        journal.write();
        for (const std::uint32_t r : old) {
            undo.replacing(reserved, r);
            reserved.go_to(r);
            reserved.put("UUID_", xbase::Value(mark));
        }
        // The journal keeps the records a removal takes as they are when it
        // is written: the removal is told once they carry the mark.
        if (!old.empty()) {
            reserved.commit();
            journal.removing(0, first - 1, "UUID_", mark, ops::KeyMatch::Trimmed);
            journal.write();
        }
        // A cancellation shows its wait box instead.
        std::optional<Progress> bar;
        if (!merged.empty()) bar.emplace(merged.size());
        undo.appending(reserved);
        for (const ReservedLine& l : merged) {
            if (!reserved.append_blank()) throw xbase::Error(reserved.path(), "append refused");
            reserved.put("BRJ0_", xbase::Value(header.BRJ0_));
            reserved.put("DAT0_", xbase::Value(header.DAT0_));
            reserved.put("MAGS_", xbase::Value(l.warehouse));
            reserved.put("ROBS_", xbase::Value(l.article));
            reserved.put("KOLI_", xbase::Value(l.quantity));
            reserved.put("MERA_", xbase::Value(l.unit));
            reserved.put("CENA_", xbase::Value(l.price));
            reserved.put("UUID_", xbase::Value(header.UUID_));
            tolmir::PROGRES2();
        }
        reserved.commit();
        undo.replacing(head, list.recno);
        head.go_to(list.recno);
        head.put("FLAG_", xbase::Value(merged.empty() ? " " : "x"));
        head.commit();
        // The new records and the mark are whole: from here the run is finished.
        journal.commit();
        committed = true;
        undo.commit();
        for (const std::uint32_t r : old) {
            reserved.go_to(r);
            reserved.delete_record();
        }
        reserved.commit();
        journal.marked();
        if (!old.empty()) reserved.pack();
    } catch (const xbase::Error&) {
        // Taken back here: nothing is left to settle. Past the commit, or a
        // step that could not be taken back: the next open settles it.
        if (!committed && undo.undo()) journal.close();
        if (left_to_finish) *left_to_finish = committed;
        throw;
    }
    journal.close();
    return merged.empty() ? old.size() : merged.size();
}

void repair_reservation(const ops::OrderRef& list) {
    std::vector<std::string> notes;
    {
        RecordLock lock(header_record(list));
        if (!lock.held()) return;
        notes = settle_under(list, nullptr);
        lock.release();
    }
    ops::show_repair_notes(notes);
}

Checked check_reservation(const ops::OrderRef& list, const std::string& mag) {
    Checked c;
    std::vector<std::string> notes;
    {
        // Under the header's lock, as the reservation's write: what a stopped
        // one left is settled first (the shared list opened by the repair,
        // held alone for it), and the mark written to match.
        RecordLock lock(header_record(list));
        bool pending = false;
        if (lock.held()) notes = settle_under(list, nullptr, &pending);
        if (pending) {
            // Its note tells why nothing is checked nor written.
            c.outcome = ops::Outcome::refused();
            lock.release();
            ops::show_repair_notes(notes);
            return c;
        }
        {
            xbase::SetResult r = xbase::open_set({reserved_spec(xbase::OpenMode::Shared)});
            if (!r) c.outcome = ops::Outcome::of(r);
            else c.reserved = has_list_records(r.set[0], list_header(list), mag);
        }
        if (lock.held() && c.outcome.ok()) header_record(list).put("FLAG_", xbase::Value(c.reserved ? "x" : " "));
        lock.release();
    }
    ops::show_repair_notes(notes);
    return c;
}

namespace {

// The list's records replaced by the lines (none: taken off reserve) under
// the header's record lock and the shared list held alone. A failed write
// after the run's commit is told with stands first: the run is done, the
// next open finishes it.
ops::Outcome store_under_lock(const ops::OrderRef& list, const std::vector<ReservedLine>& merged,
                              const std::string& mag, const std::string& failed, const std::string& stands) {
    std::vector<std::string> notes;
    ops::Outcome out = ops::Outcome::done();
    bool left_to_finish = false;
    {
        RecordLock lock(header_record(list));
        if (!lock.held()) return busy_header(list_header(list));
        xbase::SetResult r = xbase::open_set({reserved_spec(xbase::OpenMode::Exclusive)});
        if (!r) return ops::Outcome::of(r);
        try {
            // What a stopped run left goes first, under this lock and open;
            // nothing is written over one left unsettled (its note tells why).
            bool pending = false;
            notes = settle_under(list, &r.set[0], &pending);
            if (pending) {
                out = ops::Outcome::refused();
            } else {
                (void)store_reservation(r.set[0], list, merged, mag, &left_to_finish);
                // Stored whole: a failed write from here leaves nothing undone.
                left_to_finish = true;
            }
            r.set.close();
            lock.release();
        } catch (const xbase::Error& e) {
            out = ops::Outcome::failed((left_to_finish ? stands : failed) + ";" + dialogs::failure_text(e), kSharedName);
        }
    }
    // The notes once the lock and the shared list are let go.
    ops::show_repair_notes(notes);
    return out;
}

}  // namespace

ops::Outcome reserve_list(const ops::OrderRef& list, const std::vector<ReservedLine>& lines, const std::string& mag) {
    const ListHeader h = list_header(list);
    const std::vector<ReservedLine> merged = merged_lines(lines);
    const Checked checked = check_reservation(list, mag);
    // Refused: a journal left over the list's tables, told by its note.
    if (checked.outcome.kind() == ops::Outcome::Kind::Refused) return checked.outcome;
    ops::show(checked.outcome);
    tolmir::C__PORUKA(list_line(h) + (checked.reserved
                                          ? ";postoji kao rezervisana na zalihama,;a ovim rezervisanjem će se ažurirati"
                                          : ";ne postoji kao rezervisana na zalihama"),
                      "KONTROLA");
    if (!tolmir::C__NEDA(question("Napravi Rezervaciju materijala po Listi materijala", h))) return ops::Outcome::refused();
    // No line to write: the list's records stay as they are.
    if (merged.empty()) return ops::Outcome::done();
    return store_under_lock(list, merged, mag, "NIJE REZERVISANO", kReservedToFinish);
}

ops::Outcome cancel_reservation(const ops::OrderRef& list, const std::string& mag) {
    const ListHeader h = list_header(list);
    const Checked checked = check_reservation(list, mag);
    if (checked.outcome.kind() == ops::Outcome::Kind::Refused) return checked.outcome;
    ops::show(checked.outcome);
    if (!checked.reserved) {
        tolmir::C__PORUKA(list_line(h) + ";nije rezervisana na zalihama", "KONTROLA");
        return ops::Outcome::refused();
    }
    tolmir::C__PORUKA(list_line(h) + ";postoji kao rezervisana na zalihama", "KONTROLA");
    if (!tolmir::C__NEDA(question("Poništi Rezervaciju materijala po Listi materijala", h))) return ops::Outcome::refused();
    ops::Outcome out = ops::Outcome::done();
    {
        Wait wait;
        out = store_under_lock(list, {}, mag, "REZERVACIJA NIJE PONIŠTENA", kCancelledToFinish);
    }
    return out.ok() ? ops::Outcome::done("REZERVACIJA PONIŠTENA") : out;
}

bool OT_RESERVED_CONTROL() {
    xbase::SelectionGuard keep;
    const auto list = ops::OrderRef::selected();
    const std::string mag = session::session().object.MAG;
    if (!list || !material_warehouse_code(mag)) return false;
    const Checked c = check_reservation(*list, mag);
    return ops::show(c.outcome) && c.reserved;
}

bool OT_RESERVED_INSERT() {
    xbase::SelectionGuard keep;
    const auto list = ops::OrderRef::selected();
    const std::string mag = session::session().object.MAG;
    if (!list || !material_warehouse_code(mag)) return false;
    std::vector<ReservedLine> lines;
    ops::Outcome read = ops::Outcome::failed({});
    try {
        read = read_list_lines(*list, mag, lines);
    } catch (const xbase::Error& e) {
        read = ops::Outcome::failed(std::string("REZERVACIJE;") + dialogs::failure_text(e), "PODACI OŠTEĆENI");
    }
    if (!ops::show(read)) return false;
    if (lines.empty()) {
        tolmir::C__GRESKA("NEMA ARTIKALA MATERIJALA ZA REZERVACIJU");
        return false;
    }
    return reserve_and_tell(*list, lines, mag);
}

bool OT_RESERVED_INSERT_(const std::string& lines_table) {
    xbase::SelectionGuard keep;
    const auto list = ops::OrderRef::selected();
    const std::string mag = session::session().object.MAG;
    if (!list || !material_warehouse_code(mag)) return false;
    std::vector<ReservedLine> lines;
    {
        const bool full_path = lines_table.find_first_of("/\\") != std::string::npos;
        xbase::SetResult r = xbase::open_set(
            {full_path ? xbase::TableSpec{lines_table, "LISTA", xbase::OpenMode::Shared, {}, "LISTA"}
                       : data_table(lines_table, "LISTA", xbase::OpenMode::Shared, {}, "LISTA")});
        if (!r) {
            ops::show(ops::Outcome::of(r));
            return false;
        }
        lines = reservation_lines(r.set[0], {}, mag);
    }
    ops::Outcome out = ops::Outcome::failed({});
    try {
        out = reserve_list(*list, lines, mag);
    } catch (const xbase::Error& e) {
        out = ops::Outcome::failed(std::string("NIJE REZERVISANO;") + dialogs::failure_text(e), kSharedName);
    }
    return ops::show(out);
}

bool OT_RESERVED_DELETE() {
    xbase::SelectionGuard keep;
    const auto list = ops::OrderRef::selected();
    const std::string mag = session::session().object.MAG;
    if (!list || !material_warehouse_code(mag)) return false;
    ops::Outcome out = ops::Outcome::failed({});
    try {
        out = cancel_reservation(*list, mag);
    } catch (const xbase::Error& e) {
        out = ops::Outcome::failed(std::string("REZERVACIJA NIJE PONIŠTENA;") + dialogs::failure_text(e), kSharedName);
    }
    return ops::show(out);
}

}  // namespace docs
