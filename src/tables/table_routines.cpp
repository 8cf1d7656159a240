#include "tables/table_routines.h"

#include <cstdio>
#include <memory>

#include "maker/tolmir.h"
#include "platform/os/files.h"
#include "platform/xbase/dbt.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/boxes.h"
#include "tables/conversion_files.h"
#include "tables/data_files.h"
#include "tables/shared_lists.h"
#include "tables/structure_engine.h"

namespace tables {
namespace {

bool g_busy_returns = false;  // a BusyTableReturns is alive

// A table that a sibling program laid out keeps its structure; recreation
// empties it in place.
TableOutcome keep_or_empty(const std::string& file, bool recreate, bool messages) {
    if (!recreate) return TableOutcome::Ok;
    xbase::UseOptions o;
    o.mode = xbase::OpenMode::Exclusive;
    xbase::UseResult r;
    try {
        auto a = xbase::WorkArea::open_detached(data_path(file), o, r);
        if (!a) return r.status == xbase::OpenStatus::InUse ? TableOutcome::Busy : TableOutcome::Failed;
        a->zap();
        a->close();
    } catch (const xbase::Error&) {
        return TableOutcome::Failed;
    }
    if (messages) boxes::created(file);
    return TableOutcome::Ok;
}

// Whether the table's header says it keeps memos (the version byte's high bit).
bool declares_memos(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return true;
    const int version = std::fgetc(f);
    std::fclose(f);
    return version == EOF || (version & 0x80) != 0;
}

// A table laid out here without the memo fields its family gives it still has
// its memo file beside it, as the database's file list names it. A table that
// keeps memos and lost its memo file is left as it is: that one is damaged.
void add_missing_memo_file(const std::string& name) {
    const std::string path = data_path(name);
    const std::string memo = memo_beside(path);
    if (os::find_file(memo) || declares_memos(path)) return;
    try {
        xbase::MemoFile::create(memo);
    } catch (const xbase::Error&) {
        // The file check names it as missing.
    }
}

bool run(Family f, std::size_t table, OptFile file, OptSwitch messages, OptSwitch recreate) {
    return table_routine(family(f).tables.at(table), std::move(file), messages, recreate);
}

}  // namespace

BusyTableReturns::BusyTableReturns() : outer_(g_busy_returns) { g_busy_returns = true; }
BusyTableReturns::~BusyTableReturns() { g_busy_returns = outer_; }
bool busy_table_returns() { return g_busy_returns; }

bool table_routine(const TableDef& t, OptFile file, OptSwitch messages, OptSwitch recreate) {
    xbase::SelectionGuard keep;
    const std::string mag = session::session().object.MAG;
    const std::string name = file.value_or(table_file(t, mag));
    if (t.boxes_by_default) {
        messages = messages.value_or(true);
        recreate = recreate.value_or(false);
    }

    TableOutcome out = TableOutcome::Ok;
    if (is_shared_table(t) && recreate.value_or(false) && !name.empty()) {
        // Other warehouses' records of a shared list survive an empty of this one.
        const SharedListClear c = remove_warehouse_records(name, mag);
        out = c.outcome;
        if (c.others_remain) recreate = false;
    }
    if (out == TableOutcome::Ok) {
        if (!t.layout_known && !name.empty() && data_file_exists(name)) {
            finish_interrupted_conversion(name);
            out = keep_or_empty(name, recreate.value_or(false), messages.value_or(false));
        } else {
            out = create_or_convert(name, t.layout(), messages, recreate);
        }
    }
    if (out == TableOutcome::Busy) {
        if (!g_busy_returns) boxes::busy_and_quit(name);
        tolmir::S_NET(name);
        return false;
    }
    if (out == TableOutcome::Failed) boxes::damaged_and_quit(name);
    if (t.memo && !t.layout_known && !name.empty()) add_missing_memo_file(name);
    return true;
}

bool RECEPTURA_SPISAK2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::RECEPTURA, 0, f, m, r); }
bool RECEPTURA_STAVKE2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::RECEPTURA, 1, f, m, r); }
bool RECEPTURA_DEKLARACIJA_PROIZVODA2(OptFile f, OptSwitch m, OptSwitch r) {
    return run(Family::RECEPTURA, 2, f, m, r);
}
bool RECEPTURA_OPIS_ARTIKLA2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::RECEPTURA, 3, f, m, r); }

bool NALOG_SPISAK2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::NALOG, 0, f, m, r); }
bool NALOG_STAVKE2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::NALOG, 1, f, m, r); }
bool NALOG_IZDAJE_PRIMA2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::NALOG, 2, f, m, r); }
bool NALOG_OPIS_ARTIKLA2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::NALOG, 3, f, m, r); }
bool NALOG_TREBOVANJE2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::NALOG, 4, f, m, r); }

bool TREBOVANJE_SPISAK2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::TREBOVANJE, 0, f, m, r); }
bool TREBOVANJE_STAVKE2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::TREBOVANJE, 1, f, m, r); }

bool PRODAJA_SPISAK2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::PRODAJA, 0, f, m, r); }
bool PRODAJA_STAVKE2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::PRODAJA, 1, f, m, r); }

bool PRIJEMNICA_SPISAK2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::PRIJEMNICA, 0, f, m, r); }
bool PRIJEMNICA_STAVKE2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::PRIJEMNICA, 1, f, m, r); }

bool IZDATNICA_SPISAK2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::IZDATNICA, 0, f, m, r); }
bool IZDATNICA_STAVKE2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::IZDATNICA, 1, f, m, r); }

bool REZERVACIJE2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::LISTE, 0, f, m, r); }
bool PORUDZBINE2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::LISTE, 1, f, m, r); }
bool LISTA_REZERVACIJA_SPISAK2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::LISTE, 2, f, m, r); }
bool LISTA_REZERVACIJA_STAVKE2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::LISTE, 3, f, m, r); }
bool LISTA_PORUDZBINA_SPISAK2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::LISTE, 4, f, m, r); }
bool LISTA_PORUDZBINA_STAVKE2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::LISTE, 5, f, m, r); }

bool NARU_SPISAK2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::NARU, 0, f, m, r); }
bool NARU_STAVKE2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::NARU, 1, f, m, r); }
bool NARU_IZDAJE_PRIMA2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::NARU, 2, f, m, r); }
bool NARU_OPIS_ARTIKLA2(OptFile f, OptSwitch m, OptSwitch r) { return run(Family::NARU, 3, f, m, r); }

}  // namespace tables
