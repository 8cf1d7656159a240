#include "tables/family_routines.h"

#include <algorithm>
#include <exception>
#include <set>

#include "platform/os/files.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/boxes.h"
#include "tables/cleanup.h"
#include "tables/data_files.h"
#include "tables/database.h"
#include "tables/shared_lists.h"
#include "tables/structure_engine.h"

namespace tables {
namespace {

bool has_indexes(const FamilyDef& def) {
    for (const auto& t : def.tables)
        if (!t.indexes.empty()) return true;
    return false;
}

// The clean-up of the routine the table names, on the just opened area. A list
// record with an empty date that still has items stays.
void clean(xbase::WorkArea& area, Cleanup c, const std::set<std::string>& with_items) {
    switch (c) {
        case Cleanup::PONISTID: remove_records_with_empty(area, "DAT0_", with_items); break;
        case Cleanup::PONISTIS:
        case Cleanup::PONISTIO:
        case Cleanup::PONISTIT: remove_records_with_empty(area, "ROBS_"); break;
        case Cleanup::EmptyNumber: remove_records_with_empty(area, "BRJ0_"); break;
        case Cleanup::None: break;
    }
}

// The numbers of the family's items that carry an article, for the list's clean-up.
std::set<std::string> family_item_numbers(const FamilyDef& def, const std::string& mag) {
    for (const auto& t : def.tables)
        if (t.cleanup == Cleanup::PONISTIS) return numbers_with_items(data_path(table_file(t, mag)));
    return {};
}

// One table: exclusive open (false when in use elsewhere), clean-up, indexes.
// Throws on any other failure.
void reindex_table(const TableDef& t, const std::string& mag, const std::set<std::string>& with_items) {
    const std::string path = data_path(table_file(t, mag));
    finish_interrupted_conversion(path);
    // A table held for the whole run stays held after its rebuild.
    if (xbase::WorkArea* held = held_table(path)) {
        clean(*held, t.cleanup, with_items);
        for (const auto& i : t.indexes) held->create_index(data_path(file_name(i.file, mag)), i.key, i.unique);
        held->commit();
        held->clear_indexes();
        return;
    }
    xbase::UseOptions o;
    o.mode = xbase::OpenMode::Exclusive;
    xbase::UseResult r = xbase::use(path, t.alias, o);
    if (r.status == xbase::OpenStatus::InUse) {
        note_passed_over(table_file(t, mag));
        return;
    }
    if (!r) throw xbase::Error(path, r.reason);
    clean(*r.area, t.cleanup, with_items);
    for (const auto& i : t.indexes) r.area->create_index(data_path(file_name(i.file, mag)), i.key, i.unique);
    r.area.close();
}

// The family's index rebuild, as a result of the family routine.
FamilyResult reindex_result(Family f) {
    const PassedOver passed;
    const bool rebuilt = family_reindex(f);
    return rebuilt && passed.tables().empty() ? FamilyResult::Whole : FamilyResult::Partial;
}

}  // namespace

FamilyResult family_create(Family f, OptFile file, OptSwitch messages, OptSwitch recreate) {
    xbase::SelectionGuard keep;
    const auto& def = family(f);
    const std::string mag = session::session().object.MAG;
    for (const auto& t : def.tables) {
        const std::string own = table_file(t, mag);
        finish_interrupted_conversion(own);
        if (!data_file_exists(own) && !table_routine(t, file, messages, recreate)) return FamilyResult::Stopped;
    }
    if (has_indexes(def) && family_indexes_missing(f)) return reindex_result(f);
    return FamilyResult::Whole;
}

FamilyResult family_update(Family f, OptFile file, OptSwitch messages, OptSwitch recreate) {
    xbase::SelectionGuard keep;
    const auto& def = family(f);
    for (const auto& t : def.tables)
        if (!table_routine(t, file, messages, recreate)) return FamilyResult::Stopped;
    return has_indexes(def) ? reindex_result(f) : FamilyResult::Whole;
}

bool family_delete(Family f) {
    const auto& def = family(f);
    const std::string mag = session::session().object.MAG;
    bool whole = true;
    const auto kept = [&](const std::string& name) {
        note_passed_over(name);
        whole = false;
    };
    // A table another program holds keeps its memo and index files with it.
    std::vector<std::string> held;
    for (const auto& t : def.tables) {
        const std::string dbf = table_file(t, mag);
        if (is_shared_table(t)) {
            if (!delete_warehouse_part(dbf, mag)) kept(dbf);
        } else if (!tables_in_use({dbf}).empty()) {
            held.push_back(dbf);
            kept(dbf);
            for (const auto& i : t.indexes) held.push_back(file_name(i.file, mag));
            if (t.memo) held.push_back(memo_file(t, mag));
        }
    }
    for (const auto& name : family_files(def, mag)) {
        if (is_shared_list_file(name) || std::find(held.begin(), held.end(), name) != held.end()) continue;
        if (!erase_data_file(name)) kept(name);
    }
    return whole;
}

bool family_indexes_missing(Family f) {
    // A cut or damaged file, or one a writer left half changed, needs rebuilding as much as a missing one.
    for (const auto& name : index_files(family(f), session::session().object.MAG)) {
        const auto path = os::find_file(data_path(name));
        if (!path || !xbase::NtxIndex::usable(*path)) return true;
    }
    return false;
}

bool family_reindex(Family f) { return family_reindex_for(f, session::session().object.MAG); }

bool family_reindex_for(Family f, const std::string& mag) {
    xbase::SelectionGuard keep;
    const auto& def = family(f);
    try {
        const std::set<std::string> with_items = family_item_numbers(def, mag);
        for (const auto& t : def.tables)
            if (!t.indexes.empty()) reindex_table(t, mag, with_items);
    } catch (const std::exception&) {
        boxes::indexing_failed(def.index_failure);
        return false;
    }
    return true;
}

void RECEPTURA_DBF_CREATE(OptFile f, OptSwitch m, OptSwitch r) { family_create(Family::RECEPTURA, f, m, r); }
void RECEPTURA_DBF_UPDATE(OptFile f, OptSwitch m, OptSwitch r) { family_update(Family::RECEPTURA, f, m, r); }
void RECEPTURA_DBF_DELETE() { family_delete(Family::RECEPTURA); }
bool RECEPTURA_INDEKSI_YESNO() { return family_indexes_missing(Family::RECEPTURA); }
bool RECEPTURA_INDEKSI() { return family_reindex(Family::RECEPTURA); }

void NALOG_DBF_CREATE(OptFile f, OptSwitch m, OptSwitch r) { family_create(Family::NALOG, f, m, r); }
void NALOG_DBF_UPDATE(OptFile f, OptSwitch m, OptSwitch r) { family_update(Family::NALOG, f, m, r); }
void NALOG_DBF_DELETE() { family_delete(Family::NALOG); }
bool NALOG_INDEKSI_YESNO() { return family_indexes_missing(Family::NALOG); }
bool NALOG_INDEKSI() { return family_reindex(Family::NALOG); }

void TREBOVANJE_DBF_CREATE(OptFile f, OptSwitch m, OptSwitch r) { family_create(Family::TREBOVANJE, f, m, r); }
void TREBOVANJE_DBF_UPDATE(OptFile f, OptSwitch m, OptSwitch r) { family_update(Family::TREBOVANJE, f, m, r); }
void TREBOVANJE_DBF_DELETE() { family_delete(Family::TREBOVANJE); }
bool TREBOVANJE_INDEKSI_YESNO() { return family_indexes_missing(Family::TREBOVANJE); }
bool TREBOVANJE_INDEKSI() { return family_reindex(Family::TREBOVANJE); }

void PRODAJA_DBF_CREATE(OptFile f, OptSwitch m, OptSwitch r) { family_create(Family::PRODAJA, f, m, r); }
void PRODAJA_DBF_UPDATE(OptFile f, OptSwitch m, OptSwitch r) { family_update(Family::PRODAJA, f, m, r); }
void PRODAJA_DBF_DELETE() { family_delete(Family::PRODAJA); }
bool PRODAJA_INDEKSI_YESNO() { return family_indexes_missing(Family::PRODAJA); }
bool PRODAJA_INDEKSI() { return family_reindex(Family::PRODAJA); }

void PRIJEMNICA_DBF_CREATE(OptFile f, OptSwitch m, OptSwitch r) { family_create(Family::PRIJEMNICA, f, m, r); }
void PRIJEMNICA_DBF_UPDATE(OptFile f, OptSwitch m, OptSwitch r) { family_update(Family::PRIJEMNICA, f, m, r); }
void PRIJEMNICA_DBF_DELETE() { family_delete(Family::PRIJEMNICA); }
bool PRIJEMNICA_INDEKSI_YESNO() { return family_indexes_missing(Family::PRIJEMNICA); }
bool PRIJEMNICA_INDEKSI() { return family_reindex(Family::PRIJEMNICA); }

void IZDATNICA_DBF_CREATE(OptFile f, OptSwitch m, OptSwitch r) { family_create(Family::IZDATNICA, f, m, r); }
void IZDATNICA_DBF_UPDATE(OptFile f, OptSwitch m, OptSwitch r) { family_update(Family::IZDATNICA, f, m, r); }
void IZDATNICA_DBF_DELETE() { family_delete(Family::IZDATNICA); }
bool IZDATNICA_INDEKSI_YESNO() { return family_indexes_missing(Family::IZDATNICA); }
bool IZDATNICA_INDEKSI() { return family_reindex(Family::IZDATNICA); }
bool IZDATNICA_INDEKSI_MAGACINA(const std::string& warehouse) {
    return family_reindex_for(Family::IZDATNICA, warehouse);
}

void LISTE_DBF_CREATE(OptFile f, OptSwitch m, OptSwitch r) { family_create(Family::LISTE, f, m, r); }
void LISTE_DBF_UPDATE(OptFile f, OptSwitch m, OptSwitch r) { family_update(Family::LISTE, f, m, r); }
void LISTE_DBF_DELETE() { family_delete(Family::LISTE); }

void NARU_DBF_CREATE(OptFile f, OptSwitch m, OptSwitch r) { family_create(Family::NARU, f, m, r); }
void NARU_DBF_UPDATE(OptFile f, OptSwitch m, OptSwitch r) { family_update(Family::NARU, f, m, r); }
void NARU_DBF_DELETE() { family_delete(Family::NARU); }
bool NARU_INDEKSI_YESNO() { return family_indexes_missing(Family::NARU); }
bool NARU_INDEKSI() { return family_reindex(Family::NARU); }

}  // namespace tables
