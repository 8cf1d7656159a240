#include "tables/console.h"

#include <functional>

#include "maker/tolmir.h"
#include "platform/dialogs/keys.h"
#include "platform/text/text.h"
#include "session/session.h"
#include "tables/database.h"
#include "tables/family_windows.h"
#include "tables/listings.h"
#include "tables/service_boxes.h"
#include "tables/version.h"
#include "tables/warehouse_prompt.h"

namespace tables {
namespace {

constexpr double kColumn = 41;   // left edge of the button column
constexpr double kWidth = 30;    // a large button
constexpr double kHeight = 1.3;  // every button
constexpr double kStep = 1.5;    // one button row to the next
constexpr double kGroup = 0.5;   // more before a new group
constexpr double kFirstRow = 5.4;  // row of the top button
// The window shows the cells from here on: nothing lies left of or above the
// buttons, so the window keeps two columns and a row of margin around them
// instead of an empty left half.
constexpr double kLeftEdge = kColumn - 2;
constexpr double kTopEdge = kFirstRow - 1;

// A place given in the console's cells, in the window's.
dialogs::Place cell(double row, double col, double width) {
    return dialogs::grid(row - kTopEdge, col - kLeftEdge, width, kHeight);
}

bool open() { return session::session().UNBLOCKING; }

dialogs::Element button(const std::string& id, double row, double col, double width, dialogs::DynText caption,
                        std::function<void()> action) {
    return dialogs::push_button(cell(row, col, width), std::move(caption),
                                [a = std::move(action)](dialogs::Window&) { a(); })
        .with_id(id)
        .with_pointer(dialogs::Pointer::Hand);
}

// A hot key that does nothing while the console is blocked.
dialogs::Element gated_key(int key, std::function<void()> action) {
    return dialogs::hot_key(key, [a = std::move(action)](dialogs::Window&) {
        if (open()) a();
    });
}

}  // namespace

dialogs::Dialog console_dialog() {
    dialogs::Dialog d;
    d.title = "DATABAZA PROIZVODNJE";
    d.font = dialogs::font("9.Consolas");
    double x = kFirstRow;
    d.add(button("top", x, kColumn, kWidth, [] { return session::session().object.OBJEKATIME; }, [] {}));
    // The prompt refreshes the console, so the top button's action needs its window.
    d.elements.back().action = [](dialogs::Window& w) {
        const auto& s = session::session();
        boxes::console_warehouse(s.object.MAG, s.object.OBJEKATIME);
        SIFRA_MAGACINA_GOTOVIH_PROIZVODA(&w);
    };

    const struct {
        const char* id;
        const char* caption;
        std::function<void()> action;
    } operations[] = {
        {"A", "A. FULL DATABASE CREATE", [] { DATABAZE_PROIZVODNJA_CREATE_HELP(); }},
        {"B", "B. FULL DATABASE UPDATE", [] { DATABAZE_PROIZVODNJA_UPDATE_HELP(); }},
        {"C", "C. FULL DATABASE DELETE", [] { DATABAZE_PROIZVODNJA_DELETE_HELP(); }},
        {"D", "D. FULL DATABASE INDEXING", [] { DATABAZE_PROIZVODNJA_NTX_HELP(); }},
        {"1", "1. PROIZVODNA RECEPTURA", [] { C___RECEPTURA(); }},
        {"2", "2. PROIZVODNI NALOG", [] { C___NALOG(); }},
        {"3", "3. PROIZVODNO TREBOVANJE", [] { C___TREBOVANJE(); }},
        {"4", "4. MALOPRODAJA PROIZVODA", [] { C___PRODAJA(); }},
        {"5", "5. PRIJEMNICA TAK-ZINIZVODA", [] { C___PRIJEMNICA(); }},
        {"6", "6. IZDATNICA TAK-ZINIZVODA", [] { C___IZDATNICA(); }},
        {"7", "7. PROIZVODNE LISTE", [] { C___LISTE(); }},
        {"8", "8. NARUDŽBENICA OD KUPCA", [] { C___NARUDZBENICA(); }},
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        x += kStep + (i == 0 || i == 4 ? kGroup : 0);
        d.add(button(operations[i].id, x, kColumn, kWidth, text::pad_right(operations[i].caption, 27),
                     operations[i].action)
                  .enabled_when(open));
    }

    x += kStep + kGroup;
    const double third = kWidth / 3;
    // "C" is Alt+C's, so the content button marks no letter.
    d.add(button("files", x, kColumn, third, "~Files",
                 [] { DATABASE_FILES_TO_TXTFILE(session::session().object.MAG); }));
    d.add(button("content", x, kColumn + third, third, "Content ",
                 [] { DATABASE_CONTENT_TO_TXTFILE(session::session().object.MAG); }));
    d.add(dialogs::push_button(cell(x, kColumn + 2 * third, third), "Exit",
                               [](dialogs::Window& w) { w.close(); })
              .with_id("exit")
              .with_key(dialogs::kEsc)
              .with_pointer(dialogs::Pointer::Hand));
    d.initial_focus = "exit";
    // Two columns and a row of margin right of and below the buttons too.
    d.frame = dialogs::grid(0, 0, kColumn + kWidth + 2 - kLeftEdge, x + kHeight + 1 - kTopEdge);

    d.add(dialogs::hot_key(dialogs::function_key(1), [](dialogs::Window&) {
        tolmir::O_PROGRAMU(deliverable_name());
        tolmir::XC_AUTOR1();
    }));
    d.add(gated_key(dialogs::alt_key('A'), [] {
        boxes::no_message("CREATE NO MESSAGE");
        DATABAZE_PROIZVODNJA_CREATE_HELP(std::nullopt, false, false);
    }));
    d.add(gated_key(dialogs::alt_key('B'), [] {
        boxes::no_message("UPDATE NO MESSAGE");
        DATABAZE_PROIZVODNJA_UPDATE_HELP(std::nullopt, false, false);
    }));
    d.add(gated_key(dialogs::alt_key('C'), [] {
        boxes::no_message("EMPTYING NO MESSAGE");
        DATABAZE_PROIZVODNJA_UPDATE_HELP(std::nullopt, false, true);
    }));
    d.add(gated_key(dialogs::alt_key('D'), [] {
        boxes::no_message("INDEXING NO MESSAGE");
        DATABAZE_PROIZVODNJA_NTX_HELP();
    }));
    d.add(gated_key(dialogs::alt_key('Q'), [] { DATABAZE_PROIZVODNJA_EMPTYNG_HELP(); }));
    d.add(gated_key(dialogs::alt_key('W'), [] { DATABASE_PROIZVODNJA_DELETEFILE(); }));
    d.add(dialogs::hot_key(dialogs::alt_key('Y'), [](dialogs::Window&) { DATABASE_PROIZVODNJA_IFFILE(true, true); }));
    return d;
}

void DBF_PROIZVODNJA_MENI() {
    dialogs::Dialog d = console_dialog();
    dialogs::read(d);
}

}  // namespace tables
