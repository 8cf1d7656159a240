/*
 * Fills the description rows of an order's items from recipes and the article register, and shows
 * a freshly made requisition table in a browse. The completion opens its four tables as one set,
 * checks that the order has items, then walks them and updates or appends a row for each. Changes
 * are noted in an undo list, so an engine error partway takes back the rows already written. The
 * message box comes after the set is closed. The requisition trial must first make the
 * requisition, then opens its table, reports count and sum, and browses it.
 */
#include "orders/order_completion.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "docs/base/list_ops_common.h"
#include "docs/requisitions/requisition.h"
#include "docs/requisitions/requisition_common.h"
#include "maker/tolmir.h"
#include "ops/order_ref.h"
#include "ops/undo.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace orders {
namespace {

// Numbers are padded to the field's declared width and decimals: 12.5 in a field of length 8 with
// 2 decimals gives three spaces and "12.50". Other types than N, D and L go out as stored text.
std::string shown(const xbase::WorkArea& a, int i) {
    const xbase::FieldDef& f = a.structure()[std::size_t(i)];
    const xbase::Value v = a.get(i);
    switch (f.type) {
        case 'N': {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%*.*f", f.length, f.decimals, v.number());
            return buf;
        }
        case 'D': return docs::dmy(v.date());
        case 'L': return v.logical() ? "T" : "F";
        default: return v.text();
    }
}

// The table of the selected area as the run time's plain browse shows it:
// every field a column, Esc closes.
void browse_selected(const std::string& alias) {
    xbase::WorkArea* a = xbase::area(alias);
    if (!a) return;
    dialogs::Dialog d;
    d.title = alias;
    std::vector<dialogs::Column> columns;
    for (int i = 0; i < a->field_count(); ++i) {
        const xbase::FieldDef& f = a->structure()[std::size_t(i)];
        dialogs::Column c;
        c.heading = f.name;
        // The heading fits and long fields are capped at 30: a field "KLON_" of length 60 gets
        // max(5, 30) = 30, one of length 1 gets 5.
        c.width = std::max<int>(int(f.name.size()), std::min(f.length, 30));
        c.align = f.type == 'N' ? dialogs::Align::Right : dialogs::Align::Left;
        auto source = alias;
        // Captures alias and index by value and looks the area up again on each call, so a closed
        // area or one at its end gives an empty cell instead of a dangling pointer. The row
        // argument is ignored: the text comes from the record the area stands on.
        c.text = [source, i](int) {
            xbase::WorkArea* w = xbase::area(source);
            return w && !w->eof() ? shown(*w, i) : std::string();
        };
        columns.push_back(std::move(c));
    }
    d.add(dialogs::browse(dialogs::grid(0, 0, 100, 20), std::make_shared<dialogs::WorkAreaSource>(alias),
                          std::move(columns)))
        .with_id("oBrowse");
    dialogs::read(d);
}

// Opens the operation's tables and completes the order's rows.
ops::Outcome complete_of(const std::string& number, const session::Session& s) {
    xbase::SetResult opened = xbase::open_set(completion_tables(s));
    if (!opened) return ops::Outcome::of(opened);
    ops::Outcome done = complete_product_data(opened.set, number);
    opened.set.close();
    return done;
}

}  // namespace

// The list must keep the order of CompletionTable, because the tables are later reached by those
// positions. The recipes get no index, so they are searched by scanning.
std::vector<xbase::TableSpec> completion_tables(const session::Session& s) {
    const xbase::OpenMode shared = xbase::OpenMode::Shared;
    return {
        docs::data_table("YS_" + s.object.MAG + ".DBF", "RECEPTURA", shared, {}, "RECEPTURA"),
        docs::data_table("CO_" + s.object.MAG + ".DBF", "OPISART", shared, {{"CO_" + s.object.MAG + ".NTX", "LINK_"}},
                         "NARUDŽBENICA OPIS ARTIKALA"),
        docs::data_table("SP_ROBE_O.DBF", "ARTIKLI", shared, {{"SP_ROBE_O.NTX", "ROBS_"}}, "MAGACIN OPIS ARTIKALA"),
        docs::data_table(s.docs.Sta_dok, "oSTAVKE", shared, {{s.docs.Sta_dokB, "BRJ0_"}}, "ARTIKLI IZ NARUDŽBENICE")};
}

ops::Outcome complete_product_data(xbase::TableSet& t, const std::string& number) {
    xbase::WorkArea& recipes = t[kCompletionRecipes];
    xbase::WorkArea& rows = t[kCompletionRows];
    xbase::WorkArea& register_ = t[kCompletionRegister];
    xbase::WorkArea& items = t[kCompletionItems];

    items.seek(xbase::Value(number), false);
    // The seek can end on another order's record, so the number is compared too. Nothing has been
    // written when this refuses.
    if (items.eof() || !docs::same_number(items.str("BRJ0_"), number))
        return ops::Outcome::refused("Dokument broj " + number + " nema stavke artikala");
    ops::UndoList undo;
    std::vector<std::uint32_t> filled;  // found rows whose empty text was filled
    try {
        // Relies on the items being ordered by number: the walk ends at the first record of
        // another order.
        for (; !items.eof() && docs::same_number(items.str("BRJ0_"), number); items.skip()) {
            const std::string article = items.str("ROBS_");
            const std::string uuid = items.str("UUID_");
            const std::string link = items.str("LINK_");
            const std::string variant = items.str("DOBO_");

            // The recipe of the item's own product and variant.
            std::string mark, description;
            // Scans from the top for each item, and the first undeleted match wins. Both sides are
            // trimmed, so padding does not matter. Without a match both strings stay empty and
            // overwrite what the row held.
            for (recipes.go_top(); !recipes.eof(); recipes.skip()) {
                if (recipes.deleted()) continue;
                if (text::trim(recipes.str("DOBS_")) == text::trim(article) &&
                    text::trim(recipes.str("DOBO_")) == text::trim(variant)) {
                    mark = recipes.str("DOBO_");
                    description = recipes.str("KLON_");
                    break;
                }
            }

            bool found = false;
            rows.seek(xbase::Value(link), false);
            // Several rows can share a link, so the walk goes on through them until the order's
            // identity matches too.
            for (; !rows.eof() && rows.str("LINK_") == link; rows.skip()) {
                if (rows.str("UUID_") == uuid) {
                    found = true;
                    break;
                }
            }
            // A row another user holds is skipped.
            if (found) {
                if (!rows.rlock()) continue;
                // Noted after the lock is held and before the first put, while the record still
                // has its old contents.
                undo.replacing(rows, rows.recno());
            } else {
                undo.appending(rows);
                if (!rows.append_blank()) continue;
            }
            rows.put("UUID_", xbase::Value(uuid));
            rows.put("LINK_", xbase::Value(link));
            rows.put("ROBS_", xbase::Value(article));
            rows.put("BRJ0_", xbase::Value(number));
            rows.put("DOBO_", xbase::Value(mark));
            rows.put("KLON_", xbase::Value(description));
            // Only a blank text is filled, so one already entered survives a repeated run, while
            // the fields above are written anew.
            if (text::is_blank(rows.str("OPIS_"))) {
                std::string copied;
                if (register_.seek(xbase::Value(article), false)) copied = register_.str("OPIS_");
                // Noted before the put, so a write that fails halfway is covered as well. Appended
                // rows are left to the undo list.
                if (found) filled.push_back(rows.recno());
                rows.put("OPIS_", xbase::Value(copied));
            }
            rows.unlock();
        }
        rows.commit();
    } catch (const xbase::Error& e) {
        // An index whose write failed refuses further use, which would stop
        // the undo at its first move: the rows are put back without it (the
        // set closes them next; a key left behind finds a deleted row).
        try {
            rows.clear_indexes();
        } catch (const xbase::Error&) {
        }
        // The undo puts back stored bytes, which a memo field does not take:
        // a text filled in is emptied first, as it was.
        for (const std::uint32_t r : filled) {
            // Each row has its own try, so one that cannot be emptied does not keep the others or
            // the undo from running.
            try {
                rows.go_to(r);
                // The loop unlocked the row when it finished with it, so the lock is taken again
                // here.
                if (rows.lock_record(r)) rows.put("OPIS_", xbase::Value(std::string()));
            } catch (const xbase::Error&) {
            }
        }
        undo.undo();
        return ops::Outcome::failed(dialogs::failure_text(e));
    }
    undo.commit();
    return ops::Outcome::done();
}

bool DOPUNI_PODATKE_PROIZVODA() {
    // Declared first, so the selected area is restored after everything else, on early returns
    // too.
    xbase::SelectionGuard keep;
    const auto order = ops::OrderRef::selected();
    if (!order) return false;
    const ops::Outcome done = complete_of(order->BRJ0_, session::session());
    if (!done.ok()) tolmir::EC_K();
    return ops::show(done);
}

bool TEST_TREBOVANJE_NAPRAVI() {
    xbase::SelectionGuard keep;
    if (!docs::TREBOVANJE_NAPRAVI_OBRISI()) return false;
    // A reference into the shared documents state: the assignment below changes the name for its
    // other readers and stays after this function returns. With MAG "01" it becomes "XT_01_T.DBF".
    std::string& name = docs::documents_state().Zsta_dok;
    name = "XT_" + session::session().object.MAG + "_T.DBF";
    if (!tables::data_file_exists(name)) {
        tolmir::C__GRESKA("Ne postoji fajl trebovanja " + name);
        return false;
    }
    // The table must stay open until the browse ends, since the browse finds it by this alias.
    docs::Opened t = docs::open_table(name, "TREBOVANJE", xbase::OpenMode::Exclusive);
    if (!t) {
        tolmir::S_NET("Oštećenje fajla trebovanja " + name);
        return false;
    }
    xbase::WorkArea& a = *t.table;
    const std::uint32_t count = a.reccount();
    const double sum = a.sum({"VRED_VPR_"})[0];
    char total[48];
    // Three lines worth 150 are reported as "3 150.00".
    std::snprintf(total, sizeof total, "%.2f", sum);
    tolmir::STOP(std::to_string(count) + " " + total, 1);
    a.go_top();
    xbase::select(a.number());
    browse_selected("TREBOVANJE");
    return true;
}

}  // namespace orders
