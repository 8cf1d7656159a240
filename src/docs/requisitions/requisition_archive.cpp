/*
 * Moves a finished requisition from the scratch into the archive's items and list tables under the
 * order's number. ARHIVIRAJ_TREBOVANJE_ builds the order reference and the run's settings from the
 * selected work area and the session; both archive_requisition forms then lead to archive, which
 * opens the tables, settles old journals and asks before replacing. The writing is
 * store_requisition's: it reads the scratch into memory and passes replace_document the steps that
 * append the records and mark the order. Failures travel up as outcomes, and the confirmation
 * dialogs run with the requisition tables closed.
 */
#include "docs/requisitions/requisition_archive.h"

#include "docs/requisitions/requisition.h"
#include "docs/requisitions/requisition_common.h"
#include "docs/base/settings_keys.h"
#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"

namespace docs {
namespace {

constexpr const char* kRequisitionArchiveTitle = "ARHIVA TREBOVANJA";

// Ends the wait display on every way out of archive, early returns and exceptions included. Paths
// that call EC_K themselves before a dialog reach this destructor too, so the code relies on a
// repeated EC_K being harmless.
struct WaitCloser {
    ~WaitCloser() { tolmir::EC_K(); }
};

// The order's issuer and receiver record: the production order's by number,
// the customer order's by identity; blank fields when there is none.
Requisitioner find_requisitioner(const std::string& number, const std::string& uuid, const ArchiveRun& run) {
    Requisitioner r;
    xbase::SetResult dod = xbase::open_set(
        {data_table((run.production_order ? "XX_" : "CC_") + run.mag + ".DBF", "DOD", xbase::OpenMode::Shared)});
    // A table that cannot be opened counts like one without a matching record: the caller gets
    // blank fields and the archiving goes on.
    if (!dod) return r;
    xbase::WorkArea& a = dod.set[0];
    for (a.go_top(); !a.eof(); a.skip()) {
        if (a.deleted()) continue;
        // A blank identity must not match, or a customer order without one would take the first
        // record whose UUID_ is blank too. The first live match ends the scan.
        const bool match = run.production_order ? same_number(a.str("BRJ0_"), number)
                                            : (!text::is_blank(uuid) && a.str("UUID_") == uuid);
        if (!match) continue;
        r.OBJ0_ = a.str("OBJ0_");
        r.KOTREBA_ = a.str("KOTREBA_");
        r.NAZ0_ = a.str("NAZ0_");
        r.MES0_ = a.str("MES0_");
        r.ADR0_ = a.str("ADR0_");
        break;
    }
    return r;
}

}  // namespace

std::string requisition_status(std::string_view stat) { return with_status_code(stat, "TM", true); }

ArchiveOrder archive_order(const ops::OrderRef& order, const std::optional<ops::OrderRef>& order_list) {
    ArchiveOrder o;
    o.BRJ0_ = order.BRJ0_;
    o.DAT0_ = order.DAT0_;
    o.BRJ1_ = order.str("BRJ1_");
    o.DAT1_ = order.date("DAT1_");
    o.VAL1_ = order.date("VAL1_");
    o.DOBS_ = order.str("DOBS_");
    o.MAGS_ = order.str("MAGS_");
    o.DOBN_ = order_list ? order_list->str("DOBN_") : std::string();
    return o;
}

// The order of the specs must follow ArchiveTable, because the opened set and the journal's table
// list are both picked by those positions.
std::vector<xbase::TableSpec> archive_tables(const std::string& mag, const std::string& scratch_file) {
    return {data_table(scratch_file, "TREBOVANJE", xbase::OpenMode::Shared),
            data_table("TT_" + mag + ".DBF", "xSTAVKE", xbase::OpenMode::Exclusive, {{"TT_" + mag + "_B.NTX", "BRJ0_"}},
                       "TREBOVANJE"),
            data_table("TS_" + mag + ".DBF", "xSPISAK", xbase::OpenMode::Exclusive,
                       {{"TS_" + mag + "_B.NTX", "BRJ0_"}, {"TS_" + mag + "_D.NTX", "DAT0_"}}, "ARHIVA TREBOVANJA")};
}

// Scans record by record instead of seeking by the index, since the comparison ignores blanks that
// the stored key may carry. It moves the record pointer of items.
bool requisition_stored(xbase::WorkArea& items, const std::string& number) {
    for (items.go_top(); !items.eof(); items.skip())
        if (!items.deleted() && same_number(items.str("BRJ0_"), number)) return true;
    return false;
}

// Expects a set opened from the whole of archive_tables. A set without the scratch has its
// positions shifted and needs the form that takes the work areas one by one.
ops::Outcome store_requisition(xbase::TableSet& t, const ArchiveOrder& order,
                               const std::optional<Requisitioner>& requisitioner, ops::Journal* journal,
                               OrderMarkStep* mark) {
    return store_requisition(t[kArchiveScratch], t[kArchiveItems], t[kArchiveList], order, requisitioner, journal, mark);
}

ops::Outcome store_requisition(xbase::WorkArea& scratch, xbase::WorkArea& items, xbase::WorkArea& list,
                               const ArchiveOrder& order, const std::optional<Requisitioner>& requisitioner,
                               ops::Journal* journal, OrderMarkStep* mark) {
    std::vector<std::vector<xbase::Value>> lines;
    double total = 0;
    // Order 0 reads the scratch in record order, so the archive keeps the sequence in which the
    // lines were made and lines.front() is the first record.
    scratch.set_order(0);
    for (scratch.go_top(); !scratch.eof(); scratch.skip()) {
        lines.push_back(scratch.scatter());
        const auto& v = lines.back();
        // The size test keeps both field reads in range. Every line is archived, but only lines
        // with the order's number count towards the total: values 100 and 250 give a ZBIR_ of 350.
        if (v.size() > std::size_t(line::VRED_VPR_) && same_number(v[line::BRJ0_].text(), order.BRJ0_))
            total += v[line::VRED_VPR_].number();
    }
    // Leaves before anything is written, so an empty scratch cannot wipe out a stored requisition.
    if (lines.empty()) return ops::Outcome::refused();
    std::vector<xbase::Value> first = lines.front();
    // Pads the copy to the full 52 fields so that the header's reads, up to UUID_ at 50, stay in
    // range for a shorter scratch layout. The archived lines keep their own length.
    first.resize(line::kFields);

    const auto write_new = [&] {
        for (const auto& v : lines) {
            // A refused append becomes an exception so that it takes the same way as a failed
            // write: out of replace_document and into the catch below.
            if (!items.append_blank()) throw xbase::Error(items.path(), "append refused");
            // Fields are copied by position, not by name, so the items table must keep the
            // scratch's field order.
            put_by_position(items, v, v.size());
        }
        // The lines are committed before their header is appended.
        items.commit();
        if (!list.append_blank()) throw xbase::Error(list.path(), "append refused");
        list.put("BRJ0_", xbase::Value(order.BRJ0_));
        list.put("DAT0_", xbase::Value(order.DAT0_));
        list.put("BRJ1_", xbase::Value(order.BRJ1_));
        list.put("DAT1_", xbase::Value(order.DAT1_));
        list.put("VAL1_", xbase::Value(order.VAL1_));
        list.put("DOBS_", xbase::Value(order.DOBS_));
        list.put("MAGS_", xbase::Value(order.MAGS_));
        list.put("DOBO_", first[line::DOBO_]);
        list.put("KLON_", first[line::KLON_]);
        list.put("UUID_", first[line::UUID_]);
        list.put("ZBIR_", xbase::Value(total));
        list.put("DOBN_", xbase::Value(order.DOBN_));
        // Without a requisitioner the header describes the product, taken from the first line;
        // with one, SIFRA_ and NAZIV_ carry who requisitions.
        if (!requisitioner) {
            list.put("SIFRA_", first[line::SIFRA_]);
            list.put("NAZIV_", first[line::NAZIV_]);
            list.put("JMERE_", first[line::JMERE_]);
            list.put("KOLIC_", first[line::KOLIC_]);
            list.put("BCOD_", first[line::GRUP_]);
        } else {
            list.put("SIFRA_", xbase::Value(requisitioner->OBJ0_));
            list.put("NAZIV_", xbase::Value(requisitioner->KOTREBA_));
            // Overwrites the KLON_ put above from the first line. "Alfa", "Niš" and "Glavna 1"
            // give "Alfa ; Niš ; Glavna 1"; a blank requisitioner still leaves the two separators.
            list.put("KLON_", xbase::Value(text::trim(requisitioner->NAZ0_) + " ; " + text::trim(requisitioner->MES0_) +
                                           " ; " + text::trim(requisitioner->ADR0_)));
        }
    };
    std::optional<ReplaceJournal> replace;
    // Trimmed has to agree with the same_number test given to replace_document, so that the
    // journal and the removal mean the same old records.
    if (journal) replace.emplace(ReplaceJournal{*journal, order.BRJ0_, ops::KeyMatch::Trimmed});
    try {
        std::function<void(ops::UndoList&)> last;
        // Without a mark, last stays an empty function.
        if (mark) last = [mark](ops::UndoList& undo) { mark->write(undo); };
        replace_document(
            items, list, [&](std::string_view stored) { return same_number(stored, order.BRJ0_); }, write_new,
            replace ? &*replace : nullptr, last);
    } catch (const xbase::Error& e) {
        // What the user finds: the new requisition whole, its old one's removal left to the next open.
        if (replace && replace->left_to_finish)
            return ops::Outcome::failed("TREBOVANJE " + text::trim(order.BRJ0_) +
                                            " JE ARHIVIRANO;arhiviranje završava sledeće otvaranje arhive;" + dialogs::failure_text(e),
                                        kRequisitionArchiveTitle);
        return ops::Outcome::failed(std::string("NIJE ARHIVIRANO TREBOVANJE;") + dialogs::failure_text(e), kRequisitionArchiveTitle);
    }
    return ops::Outcome::done();
}

namespace {

// The archive over the scratch the caller holds, or (held empty) over the
// scratch of the run opened here.
ops::Outcome archive(xbase::WorkArea* held, const ops::OrderRef& order, const std::optional<ops::OrderRef>& order_list,
                     const ArchiveRun& run) {
    const ArchiveOrder head = archive_order(order, order_list);
    const std::vector<xbase::TableSpec> all = archive_tables(run.mag, run.scratch_file);
    // Items first, then list: the same order in which the repair below receives the two work
    // areas.
    const std::vector<xbase::TableSpec> journaled = {all[kArchiveItems], all[kArchiveList]};
    WaitCloser wait;
    tolmir::EC_P();
    std::optional<std::string> not_marked;
    try {
        std::optional<Requisitioner> who;
        // Looked up once, before the loop, so the exclusive opens do not last through this scan.
        if (run.tip_trebovanja != 0) who = find_requisitioner(head.BRJ0_, order.UUID_, run);
        std::vector<xbase::TableSpec> specs = archive_tables(run.mag, run.scratch_file);
        if (held) specs.erase(specs.begin());
        // With a held scratch the items move from position 1 to 0 and the list from 2 to 1.
        const std::size_t at = held ? 1 : 0;  // the set's positions shift when it has no scratch
        // "Is one stored?" and the store under one exclusive open of the requisition tables. The
        // question is asked with them closed; once the user agreed, the store replaces what is there then.
        for (bool replace = false;;) {
            // Each pass opens the tables afresh. With nothing stored and no repair notes one pass
            // is enough; a stored requisition takes a second after the user's consent, and each
            // round of notes adds another.
            xbase::SetResult r = xbase::open_set(specs);
            // Another user's archive window or store holds it: the network message names it.
            if (!r) return ops::Outcome::of(r);
            xbase::WorkArea& scratch = held ? *held : r.set[kArchiveScratch];
            xbase::WorkArea& items = r.set[kArchiveItems - at];
            xbase::WorkArea& list = r.set[kArchiveList - at];
            // What a crash left is settled under this exclusive open, before the question and
            // again after it (it was asked with the tables closed). Its notes are shown with the
            // tables let go, then they are taken again; one left unsettled
            // stops the store, which writes nothing over it.
            bool pending = false;
            const std::vector<std::string> notes = ops::repair_journals_through(journaled, {&items, &list}, {}, &pending);
            if (!notes.empty()) {
                r.set.close();
                tolmir::EC_K();
                ops::show_repair_notes(notes);
                if (pending) return ops::Outcome::refused();
                tolmir::EC_P();
                continue;
            }
            // Tested before the question, so the user is not asked to replace a requisition with
            // nothing.
            if (scratch.reccount() == 0) return ops::Outcome::refused();
            if (!replace && requisition_stored(items, head.BRJ0_)) {
                r.set.close();
                tolmir::EC_K();
                const std::string n = text::trim(head.BRJ0_);
                // The code comes first, then the question; declining either one returns with the
                // stored requisition untouched.
                if (!tolmir::C__SIFRA(1)) return ops::Outcome::refused();
                if (!tolmir::C__NEDA("Postoji Trebovanje broj " + n + ";koje ova operacija briše;i pravi novo Trebovanje " +
                                         n + ";",
                                     "IZMENA POSTOJEĆEG TREBOVANJA", 0, "V", tolmir::Question::Deletion))
                    return ops::Outcome::refused();
                replace = true;
                continue;
            }
            // The order's mark is the store's last write, in its journal.
            std::vector<xbase::TableSpec> written = journaled;
            // The order list joins the journal only when order_list_table returns a spec for it.
            // It then stands third, so the mark gets index 2; otherwise it gets -1.
            const std::optional<xbase::TableSpec> marked =
                order_list ? order_list_table(*order_list, journaled.front()) : std::nullopt;
            if (marked) written.push_back(*marked);
            ops::Journal journal("requisition-archive", "trebovanje " + text::trim(head.BRJ0_), written);
            std::optional<OrderMarkStep> mark;
            if (order_list) mark.emplace(*order_list, "TM", &journal, marked ? int(journaled.size()) : -1, true);
            ops::Outcome stored = store_requisition(scratch, items, list, head, who, &journal, mark ? &*mark : nullptr);
            try {
                r.set.close();
            } catch (const xbase::Error&) {
                // The store forced its writes before its outcome: what a close
                // cannot write after a failed step is its journal's, which the
                // next open settles as the outcome says.
            }
            if (!stored.ok()) return stored;
            // Kept outside the loop because mark ends with this pass, while the message is shown
            // after the tables are closed.
            if (mark) not_marked = mark->not_marked();
            break;
        }
    } catch (const xbase::Error& e) {
        // Catches errors from the lookup, the opens and the repair; store_requisition turns its
        // own write errors into an outcome.
        tolmir::EC_K();
        return ops::Outcome::failed(std::string("NIJE ARHIVIRANO TREBOVANJE;") + dialogs::failure_text(e), kRequisitionArchiveTitle);
    }
    // The record was held elsewhere: stored all the same, told with the tables let go.
    if (not_marked) tolmir::C__GRESKA(*not_marked, kMarkNotWritten);
    return ops::Outcome::done();
}

}  // namespace

ops::Outcome archive_requisition(const ops::OrderRef& order, const std::optional<ops::OrderRef>& order_list,
                                 const ArchiveRun& run) {
    return archive(nullptr, order, order_list, run);
}

ops::Outcome archive_requisition(xbase::WorkArea& scratch, const ops::OrderRef& order,
                                 const std::optional<ops::OrderRef>& order_list, const ArchiveRun& run) {
    // The scratch stays the caller's: it is not part of the set opened and closed here.
    return archive(&scratch, order, order_list, run);
}

bool ARHIVIRAJ_TREBOVANJE_(const std::optional<std::string>& scratch_file) {
    xbase::SelectionGuard keep;
    const auto& s = session::session();
    // The order is taken from the selected area before any table is opened.
    const auto order = ops::OrderRef::selected();
    if (!order) return false;
    // Without an open oSPISAK the requisition is still stored, but DOBN_ stays blank and no order
    // is marked.
    xbase::WorkArea* list = xbase::area("oSPISAK");
    ArchiveRun run{s.object.MAG, scratch_file.value_or("XT_" + s.object.MAG + "_T.DBF"),
                   text::left(s.docs.Spi_dok, 2) == "XS", read_number(keys::tip_trebovanja)};
    // Set before the archiving starts, so the name stays in the documents state even when the
    // store is refused or fails.
    documents_state().Zsta_dok = run.scratch_file;
    return ops::show(archive_requisition(*order, list ? ops::OrderRef::at(*list) : std::nullopt, run));
}

bool ARHIVIRAJ_TREBOVANJE(const std::optional<std::string>& scratch_file) {
    xbase::SelectionGuard keep;
    return ARHIVIRAJ_TREBOVANJE_(scratch_file);
}

}  // namespace docs
