/*
 * Runs one archive window over a list table and reports how it ended. Crash leftovers are settled
 * first, then the number index is built under a short exclusive open, and the list is opened
 * shared with it; this order matters, because the exclusive open needs the table free of the
 * window's own shared one. Toolbar, keys and browse act on that one open list through callbacks
 * taken from the archive's description. A deletion closes the list and the window, and an outer
 * loop then opens both afresh, so the browse does not have to follow a table changed beneath it.
 */
#include "docs/archives/archive_window.h"

#include <memory>
#include <optional>

#include "docs/requisitions/requisition_common.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "maker/ventorixo.h"
#include "ops/journal.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/text/picture.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

using dialogs::grid;

constexpr double kRow = 3, kHeight = 10, kToolbarHeight = 3;

// The temporary number index, when the list can be had alone for a moment.
std::optional<std::string> number_index(const std::string& path, const std::string& stem, const std::string& key) {
    // The guard puts the caller's selected area back, and the exclusive hold ends with r, before
    // the window opens the same file shared.
    xbase::SelectionGuard keep;
    xbase::UseResult r;
    try {
        r = xbase::use(path, kArchiveAlias, {xbase::OpenMode::Exclusive, false, {}});
        if (!r) return std::nullopt;
        const std::string index = tolmir::GDE_TMP(stem) + ".NTX";
        r.area->create_index(index, key);
        return index;
    } catch (const xbase::Error&) {
        // A table in use elsewhere or an index that cannot be written is no failure here: without
        // a name the window shows the list in its stored record order.
        return std::nullopt;
    }
}

dialogs::Column column(const std::shared_ptr<dialogs::WorkAreaSource>& source, const ArchiveColumn& c) {
    if (c.picture.empty()) {
        dialogs::Column out = dialogs::field_column(source, c.field, c.heading, c.width ? c.width : 14);
        out.message = c.message;
        return out;
    }
    // A picture column is computed, not shown as stored: with divisor 117 a value of 1170 shows as
    // 10.00, while a divisor of 1 or less, zero included, leaves the number undivided.
    dialogs::Column out;
    out.heading = c.heading;
    out.picture = c.picture;
    out.width = c.width ? c.width : int(text::picture_width(c.picture));
    out.align = dialogs::Align::Right;
    out.message = c.message;
    // Source and column are captured by value because the text is asked for after this function
    // has returned.
    out.text = [source, c](int row) {
        const double v = source->value(row, c.field).number();
        return text::transform(c.divisor > 1 ? round_to(v / c.divisor, 2) : v, c.picture);
    };
    return out;
}

}  // namespace

void settle_archive(const ArchiveWindow& a) {
    std::vector<xbase::TableSpec> specs;
    for (const std::string& file : {a.list_file, a.lines_file}) {
        if (file.empty()) continue;
        xbase::TableSpec t;
        t.path = tables::data_path(file);
        specs.push_back(std::move(t));
    }
    try {
        ops::repair_before(specs);
    } catch (const xbase::Error&) {
        // A damaged table: the open below says so.
    }
}

ArchiveEnd run_archive_window(const ArchiveWindow& a) {
    xbase::SelectionGuard keep;
    const double kWidth = a.width, kButton = a.width / 6;
    dialogs::Color co0{}, co1{}, co2{}, co3{}, co4{};
    dialogs::Font of1, of2, of3, of4;
    dialogs::Pointer aCUR{}, oCUR{};
    tolmirx::I2018(co0, co1, co2, co3, co4, of1, of2, of3, of4, aCUR, oCUR);
    const dialogs::Font of5 = tolmir::FONT_CODEPAGE(12, "Consolas", 238, false);
    const dialogs::Font of33 = tolmir::FONT_CODEPAGE(10, "Archivo Narrow", 238, true);
    of4 = tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, true);

    // A deletion or a store a crash stopped is whole or gone before the list shows, as the order list's open does.
    settle_archive(a);
    const std::string path = tables::data_path(a.list_file);
    const auto index = number_index(path, a.index_stem, a.index_key);
    xbase::UseResult r;
    try {
        xbase::UseOptions shared;
        if (index) shared.indexes = {*index};
        r = xbase::use(path, kArchiveAlias, shared);
    } catch (const xbase::Error&) {
        // An open that throws is turned into an empty result, so it ends in the same network
        // message as a plain refusal.
        r = {};
    }
    if (!r) {
        tolmir::S_NET(a.busy_name);
        return ArchiveEnd::NotOpened;
    }
    xbase::AreaHandle list = std::move(r.area);
    // Window edge: the archive routines the window runs work on the selected list.
    xbase::select(list->number());
    list->go_top();

    bool deleted = false;
    auto source = std::make_shared<dialogs::WorkAreaSource>(kArchiveAlias);
    dialogs::Dialog d;
    d.title = a.title;
    d.add(dialogs::text(grid(0, 2, 0, 1), a.heading)).with_font(of1).with_fg(co0);
    d.add(dialogs::text(grid(1, 2, 0, 1), session::session().firm.P_NAZIV)).with_font(of3).with_fg(co2);
    const std::function<std::string()> line3 = a.line3 ? a.line3 : [] { return ventorixo::AKTIVNI_OBJEKAT(); };
    d.add(dialogs::text(grid(2, 2, 0, 1), line3)).with_font(of3).with_fg(co2);
    tolmirx::BROWSER_COLOR();
    std::vector<dialogs::Column> columns;
    for (const ArchiveColumn& c : a.columns) columns.push_back(column(source, c));
    // The column the browse stands on, for the message line.
    auto current_column = std::make_shared<int>(0);
    dialogs::Element& browse = d.add(dialogs::browse(grid(kRow, 1, kWidth, kHeight), source, std::move(columns)))
                                   .with_id(kArchiveBrowseId)
                                   .with_font(of5)
                                   .with_action([](dialogs::Window& w) {
                                       w.refresh();
                                       w.focus(kArchiveBrowseId);
                                   });
    browse.on_column = [current_column](dialogs::Window& w, int column) {
        *current_column = column;
        w.refresh();
    };

    // The bar starts at 3 + 10 + 0.4 = 13.4 and the message area at 13.4 + 3 + 0.4 = 16.8, so a
    // change of the browse height moves both.
    const double bar = kRow + kHeight + 0.4;
    d.add(dialogs::toolbar(grid(bar, 1, kWidth, kToolbarHeight))).with_id("oToolBar").with_font(of33);
    // One toolbar entry; id and caption are borrowed pointers, and for the archive's own buttons
    // they point into its description, which must outlive the window.
    struct Button {
        const char* id;
        const char* caption;
        double width;
        int key;
        std::string message;
        dialogs::Action action;
    };
    // Wraps an action so that the browse gets the focus back afterwards instead of leaving it on
    // the pressed button; an empty action is allowed and skipped.
    const auto then_focus = [](std::function<void()> f, bool refresh) {
        return [f = std::move(f), refresh](dialogs::Window& w) {
            if (f) f();
            if (refresh) w.refresh();
            w.focus(kArchiveBrowseId);
        };
    };
    // The list is captured by reference and tested at the moment of the search, because a deletion
    // may have closed it by then; an archive that sets no search leaves the list where it is.
    const auto search = [&list](const std::function<void(xbase::WorkArea&)>& f) {
        return [&list, f] {
            if (f && list) f(*list);
        };
    };
    std::vector<Button> buttons = {
        {"bPregledaj", "Pregledaj", kButton, dialogs::vk::Return, "Pregledaj dokument [ENTER]",
         then_focus([&a] { a.print("PREGLED"); }, true)},
        {"bStampaj", "Štampaj", kButton, dialogs::vk::Tab, "Štampaj dokument [TAB]",
         then_focus([&a] { a.print("STAMPA"); }, true)},
        {"bObrisi", "Obriši", kButton, dialogs::special_key(dialogs::vk::Delete), "Obriši dokument [DELETE]",
         [&a, &deleted, &list](dialogs::Window& w) {
             // Set before anything is tried: even on an empty list or after a refused deletion the
             // window closes and is opened anew.
             deleted = true;
             xbase::WorkArea* l = list.get();
             if (a.remove && l && !l->eof()) {
                 // Number and record number are copied out first, because a.remove may close the
                 // list through the callback and l is then no longer valid.
                 const ArchiveRecord record{l->str("BRJ0_"), l->recno()};
                 a.remove(record, [&list] { list.reset(); });
             }
             w.close();
         }},
    };
    // An archive without a printout shows no preview and print buttons.
    if (!a.print) buttons.erase(buttons.begin(), buttons.begin() + 2);
    if (a.own_buttons.empty()) {
        buttons.push_back({"bBroj", "Broj", kButton, dialogs::function_key(2), "Traži po broju dokumenta [F2]",
                           then_focus(search(a.by_number), true)});
        buttons.push_back(
            {"bDatum", "Datum", kButton, dialogs::function_key(3), a.date_message, then_focus(search(a.by_date), true)});
    } else {
        for (const ArchiveButton& b : a.own_buttons)
            buttons.push_back({b.id.c_str(), b.caption.c_str(), kButton, b.key, b.message, then_focus(b.action, true)});
        d.add(dialogs::hot_key(dialogs::function_key(2), then_focus(search(a.by_number), true)));
        d.add(dialogs::hot_key(dialogs::function_key(3), then_focus(search(a.by_date), true)));
    }
    buttons.push_back({"bHelp", "Help", kButton / 2, dialogs::function_key(1), "[F1] Uputstvo za rad",
                       then_focus([&a] { if (a.help) a.help(); }, false)});
    buttons.push_back(
        {"bExit", "Exit", kButton / 2, dialogs::kEsc, "[Esc] Izlaz iz programa", [](dialogs::Window& w) { w.close(); }});
    // With width 60 a full button takes 10: five full ones and two halves fill 60 exactly, and
    // without the print pair 40 are used.
    double col = 0;
    for (const Button& b : buttons) {
        d.add(dialogs::push_button(grid(0, col, b.width, kToolbarHeight), std::string(b.caption), b.action))
            .inside("oToolBar")
            .with_id(b.id)
            .with_font(of33)
            .with_tooltip(b.message)
            .with_key(b.key)
            .with_pointer(aCUR);
        col += b.width;
    }
    // The message line: the message of the button or column under the mouse,
    // else of the element holding the focus; the browse gives its current
    // column's.
    auto running = std::make_shared<dialogs::Window*>(nullptr);
    const auto message_of = [&d, current_column](const std::string& id) -> std::string {
        const dialogs::Element* e = d.find(id);
        if (!e) return {};
        if (e->kind != dialogs::Kind::Browse) return e->tooltip;
        const int c = *current_column;
        return c >= 0 && c < int(e->columns.size()) ? e->columns[std::size_t(c)].message : std::string();
    };
    d.add(dialogs::text(grid(bar + kToolbarHeight + 0.4, 1, kWidth, 2), [running, message_of]() -> std::string {
             dialogs::Window* w = *running;
             if (!w) return {};
             const std::string pointed = message_of(w->hovered());
             return pointed.empty() ? message_of(w->focused()) : pointed;
         }))
        .with_id("oMsgBox")
        .with_font(of4)
        .with_fg(co0);
    d.initial_focus = kArchiveBrowseId;
    d.on_open = [running](dialogs::Window& w) { *running = &w; };
    dialogs::read(d);
    *running = nullptr;
    list.reset();
    return deleted ? ArchiveEnd::Deleted : ArchiveEnd::Closed;
}

bool run_archive(const ArchiveWindow& archive) {
    xbase::SelectionGuard keep;
    for (;;) {
        // The break of the deleted case leaves the switch, not the loop, so the next round opens
        // the list again; there is no limit on the rounds.
        switch (run_archive_window(archive)) {
            case ArchiveEnd::NotOpened: return false;
            case ArchiveEnd::Closed: return true;
            case ArchiveEnd::Deleted: break;
        }
    }
}

}  // namespace docs
