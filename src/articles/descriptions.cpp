/*
 * Lets the user edit two kinds of article description: the item's own, held in a Sta_memo record,
 * and the general one, edited through a text file. For the first, POZOVI_OPIS_ARTIKLA finds or
 * appends the record of the current oRADNA item and hands over to OPIS_EDIT_SAVE, which works on
 * the area selected at that moment. For the second, OPIS_ARTIKLA writes the text to a file, runs
 * EEDITOR1 on it and reads the file back.
 */
#include "articles/descriptions.h"

#include <cstdio>

#include "articles/article_lookup.h"
#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace articles {
namespace {

using docs::empty_text;

using dialogs::grid;

// Lines longer than the window's line are broken there, between words.
std::string break_lines(const std::string& t) {
    std::string out, line;
    const auto flush = [&](bool end) {
        const std::vector<std::string> pieces = text::wrap(line, kDescriptionLineLength);
        for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? "\r\n" : "") + pieces[i];
        if (!end) out += "\r\n";
        line.clear();
    };
    // CR LF counts once, because the CR is passed over and the LF ends the line; a lone CR or LF
    // ends it too. Thus a, CR, b, LF becomes a, CR LF, b, CR LF, and the last flush adds no break
    // of its own.
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') continue;
        if (t[i] == '\n' || t[i] == '\r') {
            flush(false);
        } else {
            line += t[i];
        }
    }
    flush(true);
    return out;
}

// The user name becomes part of a file name, so path separators, colons and control characters
// turn into underscores: A/B:1 gives A_B_1. Without the cast, letters above 0x7F would be negative
// where char is signed and count as control characters.
std::string safe_user() {
    std::string u = text::trim(tolmir::USER_NAME());
    for (char& c : u)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
    if (u.empty() || u == "." || u == "..") u = "_";
    return u;
}

}  // namespace

void POZOVI_OPIS_ARTIKLA() {
    xbase::SelectionGuard keep;
    auto& s = session::session();
    if (!xbase::select("oRADNA")) return;
    const xbase::WorkArea& item = xbase::current();
    if (item.eof()) return;
    const std::string brj0 = item.str("BRJ0_"), robs = item.str("ROBS_"), uuid = item.str("UUID_"),
                      link = item.str("LINK_"), dobo = item.str("DOBO_"), klon = item.str("KLON_");

    xbase::UseResult r;
    try {
        r = xbase::use(tables::data_path(s.docs.Sta_memo), "Sta_memo", {});
    } catch (const xbase::Error& e) {
        tolmir::C_GRESKA(dialogs::failure_text(e), "STOP");
        return;
    }
    if (!r) {
        tolmir::S_NET(s.docs.Sta_memo);
        return;
    }
    xbase::WorkArea& d = *r.area;
    try {
        d.clear_indexes();
        d.add_indexes({tables::data_path(s.docs.Sta_memoL)});
        d.seek(xbase::Value(link), false);
        if (!d.found() && !d.append_blank()) {
            tolmir::S_NET(s.docs.Sta_memo);
            return;
        }
        // The item's fields are written on a found record too, so it follows a line whose code has
        // changed since. The lock is given up afterwards because OPIS_EDIT_SAVE takes its own.
        if (d.rlock()) {
            d.put("BRJ0_", brj0);
            d.put("ROBS_", robs);
            d.put("UUID_", uuid);
            d.put("LINK_", link);
            d.put("DOBO_", dobo);
            d.put("KLON_", klon);
            d.unlock();
        }
        if (empty_text(d.str("OPIS_"))) {
            // Reached only when the item has no description of its own. The call may leave another
            // area selected, and OPIS_EDIT_SAVE would then edit the wrong record, so d is selected
            // again.
            OPIS_GENERALNI(robs);
            xbase::select(d.number());
        }
        OPIS_EDIT_SAVE();
    } catch (const xbase::Error& e) {
        tolmir::C_GRESKA(dialogs::failure_text(e), "STOP");
    }
}

void OPIS_EDIT_SAVE() {
    xbase::SelectionGuard keep;
    xbase::WorkArea& d = xbase::current();
    const dialogs::Font field_font = tolmir::FONT_CODEPAGE(10, "Consolas", 238, false);
    if (!d.rlock()) {
        tolmir::S_NET();
        return;
    }
    // The memo edits this string in place, so it must live until the window has closed. OK and
    // Exit both only close, which is why the text is stored after either.
    std::string typed = d.str("OPIS_");
    dialogs::Dialog w;
    w.title = kDescriptionWindowPrefix + d.str("ROBS_");
    w.add(dialogs::memo(grid(0, 0, 67, 10), typed)
              .with_id("OPIS_")
              .with_font(field_font)
              .with_tooltip("Kraj linije teksta: " + std::to_string(kDescriptionLineLength)));
    const dialogs::Font button_font = dialogs::font("11.Archivo Narrow Bold");
    w.add(dialogs::push_button(grid(11, 0, 11, 3), "OK", [](dialogs::Window& win) { win.close(); })
              .with_font(button_font));
    w.add(dialogs::push_button(grid(11, 11, 11, 3), "Exit", [](dialogs::Window& win) { win.close(); })
              .with_font(button_font));
    w.initial_focus = "OPIS_";
    dialogs::read(w);
    try {
        d.put("OPIS_", break_lines(typed));
        xbase::commit_all();
    } catch (const xbase::Error& e) {
        tolmir::C_GRESKA(dialogs::failure_text(e), "STOP");
    }
    // Outside the try, so a failed write gives the lock back as well.
    d.unlock();
}

void OPIS_ARTIKLA() {
    xbase::SelectionGuard keep;
    const xbase::WorkArea& cur = xbase::current();
    const std::string code = cur.str("ROBS_");
    const std::string name = cur.str("ROBN_");
    const std::string file = os::join(tolmir::GDE_EXE(), safe_user() + "__.txt");
    const std::optional<std::string> before = read_general_description(code);
    if (!before) return;
    std::remove(file.c_str());
    if (!os::write_file_atomic(file, text::to_cp1250(*before))) {
        tolmir::C_GRESKA("Nemoguc pristup području:\r" + file, "STOP");
        return;
    }
    EEDITOR1(file, 67, 20, "centar", "OPIS ARTIKLA:", code + "  " + name);
    // EEDITOR1 returns nothing, so the file is the only way to learn what was typed; after Exit it
    // still holds the text written above.
    const std::string after = text::trim(text::from_cp1250(os::read_file(file).value_or(*before)));
    if (after != *before) OPIS_ARTIKLA_PISANJE(code, after);
}

void VI_OPIS_ARTIKLA() {
    xbase::SelectionGuard keep;
    if (!xbase::select("oRADNA")) return;
    OPIS_ARTIKLA();
}

void EEDITOR1(const std::string& file, int width, int height, const std::string&, const std::string& caption,
              const std::string& subtitle) {
    std::string content = text::from_cp1250(os::read_file(file).value_or(""));
    bool save = false;
    dialogs::Dialog w;
    w.title = caption + " " + subtitle;
    w.add(dialogs::memo(grid(0, 0, width, height), content).with_id("text"));
    // Only this button sets save, so leaving the window another way keeps the file as it was. With
    // height 20 the buttons stand in row 21, under the memo.
    w.add(dialogs::push_button(grid(height + 1, 0, 11, 2), "OK", [&save](dialogs::Window& win) {
        save = true;
        win.close();
    }));
    w.add(dialogs::push_button(grid(height + 1, 12, 11, 2), "Exit", [](dialogs::Window& win) { win.close(); }));
    w.initial_focus = "text";
    dialogs::read(w);
    if (save && !os::write_file_atomic(file, text::to_cp1250(content)))
        tolmir::C_GRESKA("Nemoguc pristup području:\r" + file, "STOP");
}

}  // namespace articles
