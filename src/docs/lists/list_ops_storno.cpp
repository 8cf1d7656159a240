#include "docs/lists/list_ops_storno.h"

#include "docs/base/document_kind.h"
#include "maker/tolmir.h"
#include "ops/journal.h"
#include "ops/undo.h"
#include "platform/dialogs/guard.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {

const std::array<StornoField, 14>& storno_fields() {
    static const std::array<StornoField, 14> f{{
        {"KOLI_", "S-Kolicina"},
        {"VRED_FBR_", "S-Vrednost"},
        {"VRED_FAK_", "S-Vrednost"},
        {"VRED_NAB_", "S-Vrednost"},
        {"VRED_VPR_", "S-Vrednost"},
        {"VRED_MPR_", "S-Vrednost"},
        {"DKUR_", "S-Vrednost"},
        {"RABD_", "S-Rabat "},
        {"RUCD_", "S-Ruceni"},
        {"INTD_", "S-Intern"},
        {"EXTD_", "S-Extern"},
        {"PPUD_", "S-PorezU"},
        {"PPZD_", "S-PorezT"},
        {"PPOD_", "S-PorezO"},
    }};
    return f;
}

bool kind_keeps_excise_inputs(const std::string& kind) { return kind == kKindNarudzbenica; }

namespace {

// A customer order's item keeps its excise inputs in INTD_ and EXTD_ and its
// reservation figures (reserved by others, free stock, reserved for it) in
// RUCD_, PPZD_ and PPUD_: none of them is an amount that turns.
bool negated(const std::string& name, bool keeps_excise_inputs) {
    if (!keeps_excise_inputs) return true;
    return name != "INTD_" && name != "EXTD_" && name != "RUCD_" && name != "PPZD_" && name != "PPUD_";
}

}  // namespace

bool storno_row(xbase::WorkArea& a, bool keeps_excise_inputs) {
    for (const StornoField& f : storno_fields()) {
        const std::string name = f.field;
        if (!negated(name, keeps_excise_inputs)) continue;
        const double v = a.num(name);
        // A zero stays a plain zero rather than becoming -0.
        if (auto failure = tolmir::place_into(a, f.caption, name, v == 0 ? 0.0 : -v)) tolmir::C__GRESKA(*failure);
    }
    return a.num("KOLI_") < 0;
}

bool STORNOS() { return storno_row(xbase::current(), kind_keeps_excise_inputs(session::session().REFERAT)); }

void negate_row(xbase::WorkArea& a, bool keeps_excise_inputs, std::vector<std::string>& notes) {
    for (const StornoField& f : storno_fields()) {
        const std::string name = f.field;
        if (!negated(name, keeps_excise_inputs)) continue;
        const double v = a.num(name);
        // A zero stays a plain zero rather than becoming -0.
        if (auto failure = tolmir::place_into(a, f.caption, name, v == 0 ? 0.0 : -v)) notes.push_back(*failure);
    }
}

ops::Outcome storno_told(const std::string& number, bool applied) {
    const std::string n = text::trim(number);
    return applied ? ops::Outcome::done("Storno dokumenta " + n + " izvršen", "STORNO IZVRŠEN")
                   : ops::Outcome::done("Storno dokumenta " + n + " ukinut", "STORNO UKINUT");
}

void show_notes(const std::vector<std::string>& notes) {
    for (const std::string& n : notes) tolmir::C__GRESKA(n);
}

namespace {

// The storno fields the table has, as negate_row writes them.
std::vector<std::string> negated_fields(const xbase::WorkArea& a, bool keeps_excise_inputs) {
    std::vector<std::string> out;
    for (const StornoField& f : storno_fields()) {
        const std::string name = f.field;
        if (!negated(name, keeps_excise_inputs)) continue;
        if (a.field_index(name) >= 0) out.push_back(name);
    }
    return out;
}

// The field that tells an item record again: its line identity where the
// items have one, else its document's number.
std::string item_key(const xbase::WorkArea& items) { return items.field_index("LINK_") >= 0 ? "LINK_" : "BRJ0_"; }

}  // namespace

std::vector<xbase::TableSpec> storno_journal_tables(const std::string& items_path, const std::string& list_path) {
    return {{items_path, "_STORNOT", xbase::OpenMode::Shared, {}, {}},
            {list_path, "_STORNOS", xbase::OpenMode::Shared, {}, {}}};
}

std::vector<std::string> settle_storno(xbase::WorkArea& items, xbase::WorkArea& list, bool* pending) {
    const std::uint32_t item_at = items.eof() ? 0 : items.recno(), list_at = list.eof() ? 0 : list.recno();
    std::vector<std::string> notes =
        ops::repair_journals_through(storno_journal_tables(items.path(), list.path()), {&items, &list}, {}, pending);
    // The repair moved both areas.
    if (item_at) items.go_to(item_at);
    if (list_at) list.go_to(list_at);
    return notes;
}

std::optional<std::string> rewrite_document(xbase::WorkArea& items, const std::vector<std::uint32_t>& rows,
                                            const ops::OrderRef& document, const DocumentRewrite& how) {
    xbase::WorkArea& list = *document.list;
    // Every record's fields go into the journal before the first write: a
    // rewrite stopped half way is taken back whole, never run again over it.
    ops::Journal journal(how.operation, how.what, storno_journal_tables(items.path(), list.path()));
    ops::UndoList undo;
    try {
        const std::string key = item_key(items);
        for (const std::uint32_t r : rows) {
            items.go_to(r);
            if (!how.item_fields.empty()) journal.overwriting(0, items, key, how.item_fields);
        }
        list.go_to(document.recno);
        if (!how.list_fields.empty()) journal.overwriting(1, list, "BRJ0_", how.list_fields);
        journal.write();
        for (const std::uint32_t r : rows) {
            undo.replacing(items, r);
            items.go_to(r);
            how.row(items);
            items.commit();
        }
        undo.replacing(list, document.recno);
        list.go_to(document.recno);
        how.list(list);
        list.commit();
    } catch (const xbase::Error& e) {
        // Every record as it was; the undo lets their locks go. One that
        // cannot be put back leaves the journal for the next open.
        if (undo.undo()) journal.close();
        list.go_to(document.recno);
        return dialogs::failure_text(e);
    }
    undo.commit();
    journal.close();
    return std::nullopt;
}

ops::Outcome negate_document(xbase::WorkArea& items, const std::vector<std::uint32_t>& rows,
                             const ops::OrderRef& document, bool keeps_excise_inputs, std::vector<std::string>& notes) {
    DocumentRewrite how;
    how.operation = "storno";
    how.what = "storno dokumenta " + text::trim(document.BRJ0_);
    how.item_fields = negated_fields(items, keeps_excise_inputs);
    if (document.list->field_index("ZBIR_") >= 0) how.list_fields = {"ZBIR_"};
    how.row = [&](xbase::WorkArea& a) { negate_row(a, keeps_excise_inputs, notes); };
    bool applied = false;
    how.list = [&](xbase::WorkArea& l) {
        const double z = l.num("ZBIR_");
        if (auto failure = tolmir::place_into(l, "Zbir dokumenta", "ZBIR_", z == 0 ? 0.0 : -z)) notes.push_back(*failure);
        applied = l.num("ZBIR_") < 0;
    };
    if (const auto failed = rewrite_document(items, rows, document, how))
        return ops::Outcome::failed("Storno dokumenta " + text::trim(document.BRJ0_) + " nije izvršen;" + *failed,
                                    "STORNO");
    return storno_told(document.BRJ0_, applied);
}

std::vector<std::uint32_t> document_items(xbase::WorkArea& items, const std::string& number) {
    std::vector<std::uint32_t> rows;
    const auto same = [&](xbase::WorkArea& a) { return a.str("BRJ0_") == number; };
    const auto note = [&](xbase::WorkArea& a) { rows.push_back(a.recno()); };
    if (items.order() > 0) {
        items.seek(xbase::Value(number), false);
        items.eval(note, xbase::Scope::rest().as_long_as(same));
    } else {
        items.eval(note, xbase::Scope::all().where(same));
    }
    return rows;
}

ops::Outcome storno_document(xbase::WorkArea& items, const ops::OrderRef& document, bool keeps_excise_inputs,
                             std::vector<std::string>& notes, std::vector<std::string>& repaired) {
    bool pending = false;
    repaired = settle_storno(items, *document.list, &pending);
    // Nothing is written over a journal left unsettled: its note tells why.
    if (pending) return ops::Outcome::refused();
    return negate_document(items, document_items(items, document.BRJ0_), document, keeps_excise_inputs, notes);
}

namespace {

// Takes the whole items table, then the list record (a few tries, the items
// let go while each box waits); false after the boxes when either is refused.
bool lock_for_storno(xbase::WorkArea& items, xbase::WorkArea& list, std::uint32_t recno) {
    if (!items.flock()) {
        tolmir::S_NET("ZAUZETO...");
        return false;
    }
    for (int i = 0; i < kListLockTries; ++i) {
        if (list.lock_record(recno)) return true;
        items.unlock();
        tolmir::S_NET("PONOVI...");
        if (!items.flock()) {
            tolmir::S_NET("ZAUZETO...");
            return false;
        }
    }
    items.unlock();
    return false;
}

}  // namespace

void let_go_of(xbase::WorkArea& a) noexcept {
    try {
        a.unlock();
    } catch (const xbase::Error&) {
        // The failed write gave the change up: the second unlock only lets the lock go.
        try {
            a.unlock();
        } catch (const xbase::Error&) {
        }
    }
}

bool STORNOD() {
    xbase::SelectionGuard keep;
    xbase::WorkArea* items = xbase::area("oRACUNI");
    xbase::WorkArea* list = xbase::area("oSPISAK");
    const auto document = list ? ops::OrderRef::at(*list) : std::nullopt;
    if (!document || !items) {
        tolmir::S_NET();
        return false;
    }
    if (!lock_for_storno(*items, *document->list, document->recno)) return false;
    std::vector<std::string> notes, repaired;
    ops::Outcome done = ops::Outcome::done();
    try {
        done = storno_document(*items, *document, kind_keeps_excise_inputs(session::session().REFERAT), notes,
                               repaired);
    } catch (const xbase::Error& e) {
        done = ops::Outcome::failed("Storno dokumenta " + text::trim(document->BRJ0_) + " nije izvršen;" +
                                        dialogs::failure_text(e),
                                    "STORNO");
    }
    let_go_of(*items);
    let_go_of(*document->list);
    ops::show_repair_notes(repaired);
    show_notes(notes);
    return ops::show(done);
}

}  // namespace docs
