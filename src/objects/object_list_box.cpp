/*
 * Shows the firm's objects of the allowed kinds in a list window, stores the taken one in an
 * object file and loads it into the session. The register is first read completely into memory, so
 * the window works on a vector and not on an open table. The object file carries the choice
 * between the steps: the window routine writes it and reports only true or false, and its caller
 * reads the object back from it. Row numbers are 1-based in between, with 0 meaning that nothing
 * was taken. The article list step switches the active object for a while and then puts back the
 * previous one.
 */
#include "objects/object_list_box.h"

#include <memory>
#include <vector>

#include "docs/articles/article_handoff.h"
#include "maker/dral.h"
#include "maker/tolmir.h"
#include "maker/ventorixo.h"
#include "objects/sibling_programs.h"
#include "objects/working_objects.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/keys.h"
#include "platform/os/folders.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace objects {

namespace list_box {

// quiet suppresses only the box; the kind's text is worked out and returned either way.
std::string OPIS_IZABRANOG_OBJEKTA(const std::string& kind, const std::string& code, const std::string& name,
                                   bool quiet) {
    const std::string t = kind_text(kind);
    if (!quiet)
        tolmir::C__PORUKA("U program je uključen objekat:;" + t + ";(" + code + ")  " + name + ";",
                          "Dodatni Radni Objekat", 0, "G1");
    return t;
}

// Turns the list's 0-based row into a 1-based one, which frees 0 for "none": row 2 gives 3, while
// an empty list or a negative row gives 0.
int KOJI_RED(const dialogs::ArraySource& list) {
    return list.row_count() > 0 && list.current_row() >= 0 ? list.current_row() + 1 : 0;
}

void HELP_TOB(const std::string& code, const std::string& name, const std::string& caption, const std::string& text) {
    tolmir::C__PROCITAJ("Za aktivan Radni objekat: ;" + code + " " + name + ";iz referata: ;" +
                            session::session().REFERAT + ";Neophodan je i objekat: ;" + caption + "; ;" + text + "; ",
                        "DRUGI RADNI OBJEKAT:", 0, "V");
}

}  // namespace list_box

std::string default_list_box_file() {
    return docs::external_object_path();
}

namespace {

// One listed object.
struct Row {
    // shown is the finished display line, with the name padded to 25 characters; the other three
    // keep the table's values for writing to the object file.
    std::string shown, code, name, kind;
};

// The register's objects of the kinds in index order, and the row of the
// stored code (1-based; 1 when none matches). Nothing after the box of a
// missing, busy or unreadable register or index.
std::optional<std::vector<Row>> listed_objects(const std::string& kinds, const std::string& stored_code,
                                               int& preselected) {
    // Tested before opening, so that a missing register gets its own box and a failed open below
    // can be reported as a busy one.
    if (!tables::data_file_exists("SP_OB.DBF")) {
        tolmir::C_GRESKA("Nema spiska objekata firme", "STOP");
        return std::nullopt;
    }
    std::vector<Row> rows;
    try {
        // Opened for reading only: a failed write on closing loses nothing.
        const xbase::UseResult r = xbase::use(tables::data_path("SP_OB.DBF"), "", {});
        if (!r) {
            tolmir::S_NET("Spisak objekata");
            return std::nullopt;
        }
        // Only a reference: r owns the area and has to live until the loop has ended.
        xbase::WorkArea& a = *r.area;
        a.add_indexes({tables::data_path("SP_OB_S.NTX")});
        const std::uint32_t count = a.reccount();
        std::uint32_t steps = 0;
        // The step count limits the walk to as many rows as the table has records, so it ends even
        // if the index order never reached the end of file.
        for (a.go_top(); !a.eof() && steps < count; a.skip(), ++steps) {
            if (!kind_in(a.str("OZNAK_"), kinds)) continue;
            Row row{" " + a.str("SIFRA_") + "  " + text::pad_right(a.str("NAZIV1_"), 25), a.str("SIFRA_"),
                    a.str("NAZIV1_"), a.str("OZNAK_")};
            rows.push_back(std::move(row));
            // The size just after the push is the row's 1-based position. The code is taken from
            // rows.back() because row has been moved from. If a code occurs twice, the later row
            // wins; without a match the caller's starting value stays.
            if (rows.back().code == stored_code) preselected = int(rows.size());
        }
    } catch (const xbase::Error& e) {
        tolmir::C_GRESKA(std::string("Spisak objekata nije pročitan:\r") + dialogs::failure_text(e), "SP_OB.DBF");
        return std::nullopt;
    }
    // An empty vector is still a result: the window then opens with no rows, whereas nullopt stops
    // the caller before any window.
    return rows;
}

}  // namespace

bool EXTERNI_OBJEKAT_LISTBOX_SPISAK(const std::string&, const std::string& kinds, const std::string& caption,
                                    const std::string& object_file) {
    xbase::SelectionGuard keep;
    if (text::is_blank(kinds)) {
        tolmir::C__GRESKA("NEMA LISTE DOZVOLJENIH OBJEKATA", "PROGRAMER");
        return false;
    }
    const StoredObject stored = read_object_file(object_file);
    int preselected = 1;
    const auto rows = listed_objects(kinds, stored.code, preselected);
    if (!rows) return false;
    const session::Session& s = session::session();
    // These two values serve only the help box; the fixed texts fill it when the session has no
    // active object.
    const std::string mag = s.object.MAG.empty() ? "01" : s.object.MAG;
    const std::string mag_naz = s.object.MAG_NAZ.empty() ? "TEST OBJEKAT" : s.object.MAG_NAZ;
    const std::string heading = text::is_blank(caption) || caption == "*" ? "DRUGI RADNI OBJEKAT" : caption;
    const std::string cTxt = "Izabrani objekat sa ovog spiska;koristiće se od strane programa";

    int nRed = 0;
    // The source and the column text below read rows by reference, so rows must outlive the dialog
    // and must not change while it runs.
    auto list = std::make_shared<dialogs::ArraySource>([&rows] { return int(rows->size()); });
    // Back to the list's 0-based count: a preselected 3 becomes row 2, and the default 1 becomes
    // the first row.
    list->go_to_row(preselected - 1);
    const dialogs::Font caption_font = tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, true);
    const dialogs::Color button_bg = dialogs::rgb(100, 30, 50);
    const dialogs::Color caption_fg = dialogs::palette(-2);
    // Takes the row number before the window closes. On an empty list KOJI_RED gives 0, so taking
    // there ends the same way as leaving.
    const auto take = [&nRed, list](dialogs::Window& w) {
        nRed = list_box::KOJI_RED(*list);
        w.close();
    };

    dialogs::Dialog d;
    d.title = "DRUGI RADNI OBJEKAT";
    d.add(dialogs::text(dialogs::grid(0.5, 1, 44, 1), heading)).with_font(caption_font).with_fg(dialogs::palette(10));
    dialogs::Column shown;
    shown.width = 44;
    // A row outside the vector gives an empty text instead of reading past its end.
    shown.text = [&rows](int row) { return row >= 0 && row < int(rows->size()) ? (*rows)[std::size_t(row)].shown : ""; };
    d.add(dialogs::browse(dialogs::grid(2, 1, 44, 10), list, {shown}))
        .with_id("oListBox")
        .with_font(dialogs::font("12.Courier"))
        .with_colors(dialogs::palette(9), std::nullopt)
        .without_headings()
        .with_action(take);
    d.add(dialogs::toolbar(dialogs::grid(12.5, 1, 44, 3))).with_id("oToolBar").with_font(caption_font);
    // Three equal buttons across the 44 units of the toolbar, starting at 0, about 14.67 and about
    // 29.33.
    const double third = 44.0 / 3;
    d.add(dialogs::push_button(dialogs::grid(0, 0, third, 3), "Preuzmi;ENTER", take))
        .inside("oToolBar")
        .with_tooltip("Preuzmi šifru izabranog objekta")
        .with_picture(dral::BMP_OK())
        .with_key(13)
        .with_colors(caption_fg, dialogs::rgb(40, 100, 60))
        .with_pointer(dialogs::Pointer::Hand);
    d.add(dialogs::push_button(dialogs::grid(0, third, third, 3), "Help",
                               [&](dialogs::Window& w) {
                                   // Help leaves the window open and nRed untouched, then returns
                                   // the focus to the list so the user can go on choosing.
                                   list_box::HELP_TOB(mag, mag_naz, heading, cTxt);
                                   w.focus("oListBox");
                               }))
        .inside("oToolBar")
        .with_tooltip("Uputstvo")
        .with_picture(dral::BMP_HLP())
        .with_key(dialogs::function_key(1))
        .with_colors(caption_fg, button_bg)
        .with_pointer(dialogs::Pointer::Hand);
    d.add(dialogs::push_button(dialogs::grid(0, 2 * third, third, 3), "Kraj",
                               [&nRed](dialogs::Window& w) {
                                   nRed = 0;
                                   w.close();
                               }))
        .inside("oToolBar")
        .with_tooltip("Odustani od preuzimanja objekta")
        .with_picture(dral::BMP_ESC())
        .with_key(dialogs::kEsc)
        .with_colors(caption_fg, button_bg)
        .with_pointer(dialogs::Pointer::Hand);
    d.initial_focus = "oListBox";
    dialogs::read(d);
    d.elements.clear();

    // Leaving without a choice leaves the file as it was.
    if (nRed == 0) return false;
    // nRed is at least 1 here and came from a row of this same list, so taking off 1 gives the
    // index in rows.
    const Row& row = (*rows)[std::size_t(nRed - 1)];
    if (!write_object_file(object_file, object_line(row.code, row.name, row.kind))) {
        tolmir::C__GRESKA("Izabrani objekat nije upisan u fajl:;" + object_file + ";", "DRUGI RADNI OBJEKAT", 0, "G1");
        return false;
    }
    return true;
}

bool EXTERNI_OBJEKAT_LISTBOX(const std::string& kinds, const std::optional<std::string>& object_file,
                             const std::string& caption) {
    xbase::SelectionGuard keep;
    const std::string file = object_file ? *object_file : default_list_box_file();
    session::Session& s = session::session();
    if (!EXTERNI_OBJEKAT_LISTBOX_SPISAK(s.object.OTIP, kinds, caption, file)) return false;
    // The window routine returns only success, so the chosen object is read back from the file it
    // has just written.
    const StoredObject o = read_object_file(file);
    // The file name alone decides which variables are set. The search is case-sensitive and covers
    // the whole path: a name ending in ".PRO" loads the plant, while ".pro" or ".CFG" loads the
    // material warehouse.
    if (file.find(".PRO") != std::string::npos) {
        s.SIF_MAGPRO = o.code;
        s.NAZ_MAGPRO = o.name;
        s.TIP_MAGPRO = o.kind;
        list_box::OPIS_IZABRANOG_OBJEKTA(s.TIP_MAGPRO, s.SIF_MAGPRO, s.NAZ_MAGPRO);
    } else {
        s.SIF_MAGMAT = o.code;
        s.NAZ_MAGMAT = o.name;
        s.TIP_MAGMAT = o.kind;
        list_box::OPIS_IZABRANOG_OBJEKTA(s.TIP_MAGMAT, s.SIF_MAGMAT, s.NAZ_MAGMAT);
    }
    return true;
}

std::optional<bool> EXTERNI_OBJEKAT_LISTBOX_SPISAKARTIKALA(const std::string& object_file) {
    xbase::SelectionGuard keep;
    const StoredObject o = read_object_file(object_file);
    // The empty test on kind must stay before kind[0], which reads its first character. A kind
    // such as "M3" passes; "P1" or "PJ" ends with the box.
    if (o.code.empty() || o.kind.empty() || o.kind[0] != 'M') {
        tolmir::C__GRESKA("Magacin materijala isključen;Uključi magacin materijala", "STOP", 0, "G1");
        return std::nullopt;
    }
    session::Session& s = session::session();
    // Kept as copies, since the switch below may change the session's object while the old values
    // are still needed.
    const std::string kept_mag = s.object.MAG, kept_naz = s.object.MAG_NAZ, kept_tip = s.object.OTIP;
    if (ventorixo::OBJEKAT_CFG_UPISI(o.code, o.name, o.kind)) {
        // The article code list is the article program's: it runs on the object made active.
        start_sibling("PELMAR.EXE", "A", "Spisak artikala", owner_or_main(s.oGlavni));
    } else {
        tolmir::C__GRESKA("Objekat nije aktiviran:;( " + o.code + " )  " + o.name + ";", "Spisak artikala", 0, "G1");
    }
    // Reached from both branches, so the previous object is written back whether or not the
    // article program was started.
    ventorixo::OBJEKAT_CFG_UPISI(kept_mag, kept_naz, kept_tip);
    ventorixo::ADS__OBJEKAT_PROVERI();
    return true;
}

}  // namespace objects
