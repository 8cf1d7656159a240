#include "tables/family_windows.h"

#include <functional>

#include "maker/tolmirx.h"
#include "platform/dialogs/keys.h"
#include "platform/text/text.h"
#include "session/session.h"
#include "tables/boxes.h"
#include "tables/database.h"
#include "tables/family_docs.h"
#include "tables/family_routines.h"
#include "tables/file_list.h"
#include "tables/shared_lists.h"
#include "tables/table_routines.h"

namespace tables {
namespace {

// What sets one family's window apart.
struct Member {
    Family family;
    const char* title;        // window title
    const char* doc_caption;  // button 0
    const char* word;         // ends the captions of buttons 1 to 4
    void (*doc)();            // the documentation routine
};

const Member kMembers[] = {
    {Family::RECEPTURA, "DATABAZA RECEPTURA", "0. PROIZVODNA RECEPTURA", "RECEPTURA", _RECEPTURA_DOC},
    {Family::NALOG, "DATABAZA NALOG", "0. PROIZVODNI NALOG", "NALOG", _NALOG_DOC},
    {Family::TREBOVANJE, "DATABAZA TREBOVANJE", "0. PROIZVODNO TREBOVANJE", "TREBOVANJE", _TREBOVANJE_DOC},
    {Family::PRODAJA, "DATABAZA MALOPRODAJA", "0. MALOPRODAJA PROIZVODA", "MALOPRODAJA", _PRODAJA_DOC},
    {Family::PRIJEMNICA, "DATABAZA PRIJEMNICA", "0. PRIJEMNICA ZIN-TAK", "PRIJEMNICA", _PRIJEMNICA_DOC},
    {Family::IZDATNICA, "DATABAZA IZDATNICA", "0. IZDATNICA ZIN-TAK", "IZDATNICA", _IZDATNICA_DOC},
    {Family::LISTE, "DATABAZA LISTE", "0. PROIZVODNE LISTE", "LISTE", _LISTE_DOC},
    {Family::NARU, "DATABAZA NARUDŽBENICA", "0. NARUDŽBENICA KUPCA", "NARUDŽBINA", _NARU_DOC},
};

const Member& member(Family f) {
    for (const Member& m : kMembers)
        if (m.family == f) return m;
    return kMembers[0];
}

// The family's tables of MAG.
std::vector<std::string> family_tables(Family f) {
    std::vector<std::string> out;
    for (const auto& t : family(f).tables) out.push_back(table_file(t, session::session().object.MAG));
    return out;
}

FamilyResult run(Family f, boxes::FamilyOperation op) {
    switch (op) {
        case boxes::FamilyOperation::Create: return family_create(f);
        case boxes::FamilyOperation::Update: return family_update(f);
        case boxes::FamilyOperation::Delete: return family_delete(f) ? FamilyResult::Whole : FamilyResult::Partial;
        case boxes::FamilyOperation::Index:
            return family_reindex(f) ? FamilyResult::Whole : FamilyResult::Partial;
    }
    return FamilyResult::Partial;
}

}  // namespace

bool run_family_operation(Family f, boxes::FamilyOperation op) {
    const std::string mag = session::session().object.MAG;
    if (!is_warehouse_code(mag)) {
        boxes::bad_warehouse_code(mag);
        return false;
    }
    const auto ask = [op] { return boxes::explain_family(op); };
    const bool destructive = op != boxes::FamilyOperation::Create;
    // Only a deletion destroys tables: it alone asks the permission and the code.
    const bool deletion = op == boxes::FamilyOperation::Delete;
    if (!(deletion ? tolmirx::deletion_confirmed(ask) : ask())) {
        boxes::operation_canceled();
        return false;
    }
    if (destructive) {
        const std::vector<std::string> held = tables_in_use(family_tables(f));
        if (!held.empty()) {
            boxes::table_busy(held.front());
            return false;
        }
    }
    const BusyTableReturns busy;
    const PassedOver passed;
    const FamilyResult r = run(f, op);
    if (r == FamilyResult::Stopped) return true;
    // Tables passed over are named instead of the closing box; a failure the
    // family routine showed in a box of its own is followed by it as well.
    if (!passed.tables().empty())
        boxes::passed_over("OPERACIJA NIJE IZVRŠENA ZA SVE TABELE", passed.tables(), boxes::family_title(op));
    else
        boxes::operation_done();
    return true;
}

dialogs::Dialog family_dialog(Family f) {
    const Member& m = member(f);
    dialogs::Dialog d;
    d.title = m.title;
    d.whole_title = true;
    d.font = dialogs::font("9.Consolas");
    const auto op_button = [&](const std::string& id, const std::string& caption, std::function<void()> action) {
        return dialogs::push_button(dialogs::grid(0, 41, 30, 1.3), text::pad_right(caption, 27),
                                    [a = std::move(action)](dialogs::Window&) { a(); })
            .with_id(id)
            .with_pointer(dialogs::Pointer::Hand);
    };
    const std::string word = m.word;
    d.add(op_button("0", m.doc_caption, m.doc));
    d.add(op_button("1", "1. CREATE DBF " + word, [f] { run_family_operation(f, boxes::FamilyOperation::Create); }));
    d.add(op_button("2", "2. UPDATE DBF " + word, [f] { run_family_operation(f, boxes::FamilyOperation::Update); }));
    d.add(op_button("3", "3. DELETE DBF " + word, [f] { run_family_operation(f, boxes::FamilyOperation::Delete); }));
    if (f == Family::LISTE)
        d.add(op_button("4", "4. INDEKSI DBF " + word, [] { boxes::lists_have_no_indexes(); }));
    else
        d.add(op_button("4", "4. INDEKSI DBF " + word, [f] { run_family_operation(f, boxes::FamilyOperation::Index); }));
    d.add(dialogs::push_button(dialogs::grid(0, 61, 10, 1.3), "~Exit", [](dialogs::Window& w) { w.close(); })
              .with_id("exit")
              .with_key(dialogs::kEsc)
              .with_pointer(dialogs::Pointer::Hand));
    // Rows 7.4 to 17.4: each element 2.0 below the one before.
    double x = 5.4;
    for (auto& e : d.elements) e.place.row = (x += 2.0);
    // The window shows the cells from two columns left of the buttons and a
    // row above them on, as the console: no empty half beside them.
    constexpr double kTopEdge = 7.4 - 1, kLeftEdge = 41 - 2;
    for (auto& e : d.elements) {
        e.place.row -= kTopEdge;
        e.place.col -= kLeftEdge;
    }
    d.initial_focus = "exit";
    // Two columns and a row of margin right of and below the buttons too.
    d.frame = dialogs::grid(0, 0, 73 - kLeftEdge, x + 1.3 + 1 - kTopEdge);
    return d;
}

void family_window(Family f) {
    dialogs::Dialog d = family_dialog(f);
    dialogs::read(d);
}

void C___RECEPTURA() { family_window(Family::RECEPTURA); }
void C___NALOG() { family_window(Family::NALOG); }
void C___TREBOVANJE() { family_window(Family::TREBOVANJE); }
void C___PRODAJA() { family_window(Family::PRODAJA); }
void C___PRIJEMNICA() { family_window(Family::PRIJEMNICA); }
void C___IZDATNICA() { family_window(Family::IZDATNICA); }
void C___LISTE() { family_window(Family::LISTE); }
void C___NARUDZBENICA() { family_window(Family::NARU); }

bool _RECEPTURA_DBF_CREATE() { return run_family_operation(Family::RECEPTURA, boxes::FamilyOperation::Create); }
bool _RECEPTURA_DBF_UPDATE() { return run_family_operation(Family::RECEPTURA, boxes::FamilyOperation::Update); }
bool _RECEPTURA_DBF_DELETE() { return run_family_operation(Family::RECEPTURA, boxes::FamilyOperation::Delete); }
bool _RECEPTURA_INDEKSI() { return run_family_operation(Family::RECEPTURA, boxes::FamilyOperation::Index); }
bool _NALOG_DBF_CREATE() { return run_family_operation(Family::NALOG, boxes::FamilyOperation::Create); }
bool _NALOG_DBF_UPDATE() { return run_family_operation(Family::NALOG, boxes::FamilyOperation::Update); }
bool _NALOG_DBF_DELETE() { return run_family_operation(Family::NALOG, boxes::FamilyOperation::Delete); }
bool _NALOG_INDEKSI() { return run_family_operation(Family::NALOG, boxes::FamilyOperation::Index); }
bool _TREBOVANJE_DBF_CREATE() { return run_family_operation(Family::TREBOVANJE, boxes::FamilyOperation::Create); }
bool _TREBOVANJE_DBF_UPDATE() { return run_family_operation(Family::TREBOVANJE, boxes::FamilyOperation::Update); }
bool _TREBOVANJE_DBF_DELETE() { return run_family_operation(Family::TREBOVANJE, boxes::FamilyOperation::Delete); }
bool _TREBOVANJE_INDEKSI() { return run_family_operation(Family::TREBOVANJE, boxes::FamilyOperation::Index); }
bool _PRODAJA_DBF_CREATE() { return run_family_operation(Family::PRODAJA, boxes::FamilyOperation::Create); }
bool _PRODAJA_DBF_UPDATE() { return run_family_operation(Family::PRODAJA, boxes::FamilyOperation::Update); }
bool _PRODAJA_DBF_DELETE() { return run_family_operation(Family::PRODAJA, boxes::FamilyOperation::Delete); }
bool _PRODAJA_INDEKSI() { return run_family_operation(Family::PRODAJA, boxes::FamilyOperation::Index); }
bool _PRIJEMNICA_DBF_CREATE() { return run_family_operation(Family::PRIJEMNICA, boxes::FamilyOperation::Create); }
bool _PRIJEMNICA_DBF_UPDATE() { return run_family_operation(Family::PRIJEMNICA, boxes::FamilyOperation::Update); }
bool _PRIJEMNICA_DBF_DELETE() { return run_family_operation(Family::PRIJEMNICA, boxes::FamilyOperation::Delete); }
bool _PRIJEMNICA_INDEKSI() { return run_family_operation(Family::PRIJEMNICA, boxes::FamilyOperation::Index); }
bool _IZDATNICA_DBF_CREATE() { return run_family_operation(Family::IZDATNICA, boxes::FamilyOperation::Create); }
bool _IZDATNICA_DBF_UPDATE() { return run_family_operation(Family::IZDATNICA, boxes::FamilyOperation::Update); }
bool _IZDATNICA_DBF_DELETE() { return run_family_operation(Family::IZDATNICA, boxes::FamilyOperation::Delete); }
bool _IZDATNICA_INDEKSI() { return run_family_operation(Family::IZDATNICA, boxes::FamilyOperation::Index); }
bool _LISTE_DBF_CREATE() { return run_family_operation(Family::LISTE, boxes::FamilyOperation::Create); }
bool _LISTE_DBF_UPDATE() { return run_family_operation(Family::LISTE, boxes::FamilyOperation::Update); }
bool _LISTE_DBF_DELETE() { return run_family_operation(Family::LISTE, boxes::FamilyOperation::Delete); }
bool _NARU_DBF_CREATE() { return run_family_operation(Family::NARU, boxes::FamilyOperation::Create); }
bool _NARU_DBF_UPDATE() { return run_family_operation(Family::NARU, boxes::FamilyOperation::Update); }
bool _NARU_DBF_DELETE() { return run_family_operation(Family::NARU, boxes::FamilyOperation::Delete); }
bool _NARU_INDEKSI() { return run_family_operation(Family::NARU, boxes::FamilyOperation::Index); }

}  // namespace tables
