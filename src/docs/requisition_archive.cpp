/*
 * Copies the scratch requisition into the archive, which holds a table of lines and a list with
 * one record per stored requisition, and replaces an earlier one of the same number. The order's
 * data is read from the selected work area before any table is opened. store_requisition then
 * appends the new records first and removes the old ones last, so that a failed append can be
 * undone by dropping what was added. The order is marked only after the store has succeeded.
 */
#include "docs/requisition_archive.h"

#include "docs/requisition.h"
#include "docs/requisition_common.h"
#include "docs/settings_keys.h"
#include "maker/tolmir.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"

namespace docs {
namespace {

// Ends the wait display on every return. It is also ended by hand before a box is shown, so EC_K
// can run twice in one archiving.
struct WaitCloser {
    ~WaitCloser() { tolmir::EC_K(); }
};

// Removes the records 1..before of the number and packs when any went.
void remove_old(xbase::WorkArea& a, std::uint32_t before, const std::string& number) {
    bool any = false;
    for (std::uint32_t r = 1; r <= before; ++r) {
        a.go_to(r);
        if (!a.deleted() && same_number(a.str("BRJ0_"), number)) {
            a.delete_record();
            any = true;
        }
    }
    // Packing comes after the loop because it renumbers the records, which would upset the walk by
    // record number.
    if (any) a.pack();
}

// Drops the records from before + 1 on. A failed pack is swallowed, so the caller still gets
// WriteFailed instead of an exception.
void undo(xbase::WorkArea& a, std::uint32_t before) {
    drop_appended(a, before + 1);
    try {
        a.pack();
    } catch (const xbase::Error&) {
    }
}

// False has two meanings: no line of the number, or a table that could not be opened. The caller
// must look at busy to tell them apart.
bool has_lines_of(const std::string& file, const std::string& number, bool& busy) {
    Opened t = open_table(file, "xSTAVKE", xbase::OpenMode::Shared);
    busy = !t;
    if (!t) return false;
    for (t.table->go_top(); !t.table->eof(); t.table->skip())
        if (!t.table->deleted() && same_number(t.table->str("BRJ0_"), number)) return true;
    return false;
}

// The order's issuer and receiver record: the production order's by number,
// the customer order's by identity; blank fields when there is none.
Requisitioner find_requisitioner(const std::string& number, const std::string& uuid) {
    const auto& s = session::session();
    const bool production_order = text::left(s.Spi_dok, 2) == "XS";
    Requisitioner r;
    Opened dod = open_table((production_order ? "XX_" : "CC_") + s.MAG + ".DBF", "DOD", xbase::OpenMode::Shared);
    // A table that cannot be opened gives blank fields too, so it does not stop the archiving.
    if (!dod) return r;
    xbase::WorkArea& a = *dod.table;
    for (a.go_top(); !a.eof(); a.skip()) {
        if (a.deleted()) continue;
        // A blank identity matches nothing; otherwise it would pick up the first record whose
        // UUID_ is also blank. The first match ends the search.
        const bool match = production_order ? same_number(a.str("BRJ0_"), number)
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

// Both archive tables must be open exclusively, because removing old records packs them. Every
// xbase error inside is turned into WriteFailed.
StoreResult store_requisition(const ArchiveOrder& order, xbase::WorkArea& scratch, xbase::WorkArea& items,
                              xbase::WorkArea& list, const std::optional<Requisitioner>& requisitioner) {
    // Counted before anything is appended: both the removal of old records and the undo depend on
    // these boundaries.
    const std::uint32_t items_before = items.reccount();
    const std::uint32_t list_before = list.reccount();
    std::vector<xbase::Value> first;
    double total = 0;
    try {
        scratch.set_order(0);
        for (scratch.go_top(); !scratch.eof(); scratch.skip()) {
            std::vector<xbase::Value> v = scratch.scatter();
            if (first.empty()) first = v;
            // Every scratch line is archived, but only those with the order's number enter the
            // total. Lines of 30 and 12.5 give a ZBIR_ of 42.5.
            if (v.size() > std::size_t(line::VRED_VPR_) && same_number(v[line::BRJ0_].text(), order.BRJ0_))
                total += v[line::VRED_VPR_].number();
            if (!items.append_blank()) throw xbase::Error(items.path(), "append refused");
            put_by_position(items, v, v.size());
        }
        // With no scratch line nothing has been appended yet, so there is nothing to undo and the
        // earlier requisition stays.
        if (first.empty()) return StoreResult::Empty;
        // Makes the positions read below valid even if the scratch record has fewer fields.
        first.resize(line::kFields);
        items.commit();

        if (!list.append_blank()) throw xbase::Error(list.path(), "append refused");
        list.put("BRJ0_", xbase::Value(order.BRJ0_));
        list.put("DAT0_", xbase::Value(order.DAT0_));
        list.put("BRJ1_", xbase::Value(order.BRJ1_));
        list.put("DAT1_", xbase::Value(order.DAT1_));
        list.put("VAL1_", xbase::Value(order.VAL1_));
        list.put("DOBS_", xbase::Value(order.DOBS_));
        list.put("MAGS_", xbase::Value(order.MAGS_));
        // These values come from the first line and stand for the whole requisition;
        // make_requisition gives all its lines the same UUID_.
        list.put("DOBO_", first[line::DOBO_]);
        list.put("KLON_", first[line::KLON_]);
        list.put("UUID_", first[line::UUID_]);
        list.put("ZBIR_", xbase::Value(total));
        list.put("DOBN_", xbase::Value(order.DOBN_));
        // Without a requisitioner the list record shows the product of the first line; with one it
        // shows who asked for the material.
        if (!requisitioner) {
            list.put("SIFRA_", first[line::SIFRA_]);
            list.put("NAZIV_", first[line::NAZIV_]);
            list.put("JMERE_", first[line::JMERE_]);
            list.put("KOLIC_", first[line::KOLIC_]);
            list.put("BCOD_", first[line::GRUP_]);
        } else {
            list.put("SIFRA_", xbase::Value(requisitioner->OBJ0_));
            list.put("NAZIV_", xbase::Value(requisitioner->KOTREBA_));
            // Replaces the KLON_ put above. With all three parts blank it becomes " ;  ; ".
            list.put("KLON_", xbase::Value(text::trim(requisitioner->NAZ0_) + " ; " + text::trim(requisitioner->MES0_) +
                                           " ; " + text::trim(requisitioner->ADR0_)));
        }
        list.commit();

        // The old records go only after the new ones are committed in both tables, so a failed
        // append does not cost the earlier requisition.
        remove_old(items, items_before, order.BRJ0_);
        remove_old(list, list_before, order.BRJ0_);
        items.commit();
        list.commit();
    } catch (const xbase::Error&) {
        undo(items, items_before);
        undo(list, list_before);
        return StoreResult::WriteFailed;
    }
    return StoreResult::Stored;
}

// Returns false without a box when a table is busy, the scratch is empty or the user declines; an
// xbase error shows its text first.
bool ARHIVIRAJ_TREBOVANJE_(const std::optional<std::string>& scratch_file) {
    xbase::SelectionGuard keep;
    const auto& s = session::session();
    xbase::WorkArea& cur = xbase::current();
    ArchiveOrder order;
    order.BRJ0_ = cur.str("BRJ0_");
    order.DAT0_ = cur.date("DAT0_");
    order.BRJ1_ = cur.str("BRJ1_");
    order.DAT1_ = cur.date("DAT1_");
    order.VAL1_ = cur.date("VAL1_");
    order.DOBS_ = cur.str("DOBS_");
    order.MAGS_ = cur.str("MAGS_");
    const std::string uuid = cur.str("UUID_");
    // DOBN_ comes from the area named oSPISAK, whichever area is selected, and stays empty when
    // that area is not open or is at its end.
    xbase::WorkArea* list_of_orders = xbase::area("oSPISAK");
    order.DOBN_ = list_of_orders && !list_of_orders->eof() ? list_of_orders->str("DOBN_") : std::string();

    const std::string items_file = "TT_" + s.MAG + ".DBF";
    const std::string list_file = "TS_" + s.MAG + ".DBF";
    DocumentsState& st = documents_state();
    // The default is the same name that KONTROLA_PODATAKA_TREBOVANJA builds, so a call without an
    // argument archives the requisition just made.
    st.Zsta_dok = scratch_file.value_or("XT_" + s.MAG + "_T.DBF");

    WaitCloser wait;
    tolmir::EC_P();
    try {
        Opened scratch = open_table(st.Zsta_dok, "TREBOVANJE", xbase::OpenMode::Shared);
        if (!scratch || scratch.table->reccount() == 0) return false;

        bool busy = false;
        if (has_lines_of(items_file, order.BRJ0_, busy)) {
            // The wait display has to go before the code prompt and the question appear.
            tolmir::EC_K();
            const std::string n = text::trim(order.BRJ0_);
            if (!tolmir::C__SIFRA(1)) return false;
            if (!tolmir::C__NEDA("Postoji Trebovanje broj " + n + ";koje ova operacija briše;i pravi novo Trebovanje " +
                                     n + ";",
                                 "IZMENA POSTOJEĆEG TREBOVANJA", 0, "V", tolmir::Question::Deletion))
                return false;
        }
        // Tested after the search, since a busy table also answers "no lines" and would otherwise
        // skip the question about replacing.
        if (busy) return false;

        Opened items = open_table(items_file, "xSTAVKE", xbase::OpenMode::Exclusive, {{"TT_" + s.MAG + "_B.NTX", "BRJ0_"}});
        if (!items) return false;
        Opened list = open_table(list_file, "xSPISAK", xbase::OpenMode::Exclusive,
                                 {{"TS_" + s.MAG + "_B.NTX", "BRJ0_"}, {"TS_" + s.MAG + "_D.NTX", "DAT0_"}});
        if (!list) return false;

        std::optional<Requisitioner> who;
        // With the setting on, the value is present even when no record was found, so the list
        // then gets blank fields and not the first line's product.
        if (read_number(keys::tip_trebovanja) != 0) who = find_requisitioner(order.BRJ0_, uuid);
        if (store_requisition(order, *scratch.table, *items.table, *list.table, who) != StoreResult::Stored)
            return false;
        // All three tables are closed before the order is marked, and the marking is reached only
        // after a complete store.
        scratch.table.close();
        items.table.close();
        list.table.close();
    } catch (const xbase::Error& e) {
        tolmir::EC_K();
        tolmir::C__GRESKA(std::string("NIJE ARHIVIRANO TREBOVANJE;") + e.what(), "ARHIVA TREBOVANJA");
        return false;
    }
    mark_order("TM", true);
    return true;
}

bool ARHIVIRAJ_TREBOVANJE(const std::optional<std::string>& scratch_file) {
    xbase::SelectionGuard keep;
    return ARHIVIRAJ_TREBOVANJE_(scratch_file);
}

}  // namespace docs
