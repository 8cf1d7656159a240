/*
 * Shows a dialog with six values and applies what is entered to the whole order. Five rows are
 * bound to fields of the work table's current line, and leaving one of them hands the field to
 * spread_field, which carries it to the items, and then commits. The currency row is different: it
 * writes to the order's own record in the list and touches no item. The rows come from one table,
 * which also decides the mask, the amount shown beside the entry and the kind of recalculation.
 */
#include "orders/order_form_bulk.h"

#include <string>
#include <vector>

#include "maker/tolmir.h"
#include "orders/item_common.h"
#include "orders/item_help.h"
#include "orders/list_alias.h"
#include "orders/pricing.h"
#include "orders/work_table.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {
namespace {

// A null field sends the row down the currency branch, and an empty mask leaves the entry without
// one. recompute is passed on to spread_field with the field.
struct Row {
    const char* caption;   // label and help title
    const char* field;     // bound field of the work table (nullptr: the currency)
    const char* mask;
    const char* amount;    // shown amount, nullptr when none
    bool recompute;        // KALKULISI1 rather than KALKULISI2
};

// The order here is the order on screen. The unit of measure does not enter the price, so its row
// asks for the lighter recalculation and shows no amount.
const Row kRows[] = {
    {"Rabat u % dat naručiocu", "RABP_", "", "RABD_", true},
    {"Akciza u % na količinu", "INTD_", "", "VRED_NAB_", true},
    {"Akciza u RSD po JMR", "EXTD_", "", "VRED_FAK_", true},
    {"PDV stopa u %", "PPUP_", "99", "PPOD_", true},
    {"JMR jedinica mere", "MERA_", "XXX", nullptr, false},
    {"Valuta", nullptr, "XXX", nullptr, false},
};

}  // namespace

// Matches the title exactly, including case; an unknown title gives an empty text.
std::string special_help_text(const std::string& title) {
    // The rate texts are the item's own ones, read as a column of the list.
    const char* rates[] = {"Rabat u % dat naručiocu", "Akciza u % na količinu", "Akciza u RSD po JMR", "PDV stopa u %"};
    for (const char* r : rates)
        if (title == r) return column_help_text(title);
    if (title == "JMR Jedinica mere")
        return padded_help({"Kolona: JMR Jedinica Mere ili UOM Unit of Measurment", " ",
                            "U ovu Kolonu upisuje se međunarodnai kod za jedinicu mere artikla."},
                           75, 75);
    if (title == "Valuta")
        return padded_help({"Kolona: Valuta", " ", "U ovu Kolonu upisuje se međunarodnai kod za valutu za cenu artikla."},
                           68, 38);
    return {};
}

// w must be the table open under kWorkAlias: the entries read and write by that alias, while the
// spreading works on w itself.
void special_operations(xbase::WorkArea& w, session::ArticlesState& articles) {
    // The entries show the current line, so the dialog starts from the first item's values.
    w.go_top();
    const dialogs::Font label_font = tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, false);
    const dialogs::Font field_font = tolmir::FONT_CODEPAGE(11, "Consolas", 238, true);
    dialogs::Dialog d;
    d.title = kSpecialTitle;
    double row = 0;
    for (const Row& r : kRows) {
        // Rows stand 1.5 apart: the first at 1.5, the sixth at 9 and the OK button at 10.5.
        row += 1.5;
        // The unit's caption has a small "j" but its help text is filed under a capital "J", so
        // this row needs its own title. The null test comes first because the currency row has no
        // field name to compare.
        const std::string help_title = r.field && std::string(r.field) == "MERA_" ? "JMR Jedinica mere" : r.caption;
        d.add(dialogs::push_button(dialogs::grid(row, 0.5, 2.4, 1), "?",
                                   [help_title](dialogs::Window&) {
                                       tolmir::C__PROCITAJ(special_help_text(help_title), help_title);
                                   }))
            .with_font(label_font)
            .with_id(std::string("?") + (r.field ? r.field : "RSD_"));
        d.add(dialogs::text(dialogs::grid(row, 4, 25, 1), r.caption)).with_font(label_font);
        if (r.field) {
            const char* field = r.field;
            const bool recompute = r.recompute;
            dialogs::Element& entry = d.add(field_entry(dialogs::grid(row, 30, 0, 1), kWorkAlias, field));
            if (r.mask && *r.mask) entry.with_mask(r.mask);
            // w and articles are held by reference, which is enough because dialogs::read runs
            // inside this function.
            entry.with_font(field_font)
                .with_action([field, recompute, &w, &articles](dialogs::Window& win) {
                    // Runs on every departure from the field, changed or not.
                    if (!w.eof()) {
                        spread_field(w, articles, field, recompute);
                        xbase::commit_all();
                    }
                    // The amounts beside the entries are read from the table, so they show the
                    // recalculated values only after this redraw.
                    win.refresh();
                });
        } else {
            // Stored in the list record under RSD_, the field the grid's currency column reads, so
            // no spreading over the items is needed.
            d.add(dialogs::entry(
                      dialogs::grid(row, 30, 0, 1), [] { return field_text(kListAlias, "RSD_"); },
                      [](const std::string& t) { store_field_text(kListAlias, "RSD_", t); }))
                .with_id("RSD_")
                .with_mask(r.mask)
                .with_font(field_font);
        }
        if (r.amount) {
            const char* amount = r.amount;
            // The setter does nothing and the entry is disabled: the amount is a result of the
            // calculation and is only displayed.
            d.add(dialogs::entry(
                      dialogs::grid(row, 61, 16, 1), [amount] { return field_text(kWorkAlias, amount); },
                      [](const std::string&) {}))
                .with_id(amount)
                .with_mask("999999999999.99")
                .with_font(field_font)
                .as_read_only()
                .enabled_when(false);
        }
    }
    row += 1.5;
    dialogs::ButtonStyle oConfig2;
    oConfig2.bg = dialogs::rgb(115, 159, 100);
    d.add(dialogs::push_button(dialogs::grid(row, 0.5, 10, 3), "OK", [](dialogs::Window& win) { win.close(); }))
        .with_style(oConfig2)
        .with_font(dialogs::font("11.Archivo Narrow Bold"));
    dialogs::read(d);
    // Leaves the table on its first line, whatever line the spreading stopped on.
    w.go_top();
}

// Works on the selected area, so the work table must be selected before the call.
void POSEBNE_OPERACIJE() { special_operations(xbase::current(), session::session()); }

}  // namespace orders
