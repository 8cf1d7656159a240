// The objects browser "LISTA EXTERNIH OBJEKATA".
#include <memory>

#include "maker/dral.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "objects/external_choice.h"
#include "objects/working_objects.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace objects {

namespace {

// Both titles name boxes as well: failures before the dialog opens use the window title, and the
// outcome after it closes uses the report title.
inline constexpr const char* kTitle = "LISTA EXTERNIH OBJEKATA";
inline constexpr const char* kReportTitle = "Externi objekat u radu";

}  // namespace

std::optional<ObjectChoice> EXTERNI_OBJEKAT_UPIS_U_CFG_FAJL_BROWSER(const std::string& table, bool activate,
                                                                   const std::string& heading,
                                                                   const std::string& object_file) {
    // Declared before area, so it is destroyed after it: the caller's selection comes back once
    // this routine's own area handle is gone.
    xbase::SelectionGuard keep;
    ObjectChoice result = kNoChoice;
    const std::string index_file = tolmir::GDE_TMP("P");
    dialogs::Color co0, co1, co2, co3, co4;
    dialogs::Font of1, of2, of3, of4;
    dialogs::Pointer aCUR{}, oCUR{};
    tolmirx::I2018(co0, co1, co2, co3, co4, of1, of2, of3, of4, aCUR, oCUR);
    // An empty file name gives nullopt rather than kNoChoice, which keeps a caller's mistake apart
    // from a user who left without choosing. The test comes before the file or the table is
    // touched.
    if (object_file.empty()) {
        tolmir::C__GRESKA("CFG fajl nije zadat");
        return std::nullopt;
    }
    // Read once, before the table is opened, and used twice: to place the cursor and to name the
    // unchanged object in the closing message.
    const StoredObject stored = read_object_file(object_file);
    // EXTERNI_OBJEKAT passes an empty title unless its caller gives one, so that case gets its
    // heading here.
    const std::string shown_heading = heading.empty() ? kBrowserDefaultHeading : heading;

    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    // A private temporary table: a failed write on closing loses nothing.
    xbase::AreaHandle area;
    try {
        // The alias "TMP" must stay the same as the one given to WorkAreaSource below, since the
        // list finds the table by that name.
        xbase::UseResult r = xbase::use(table, "TMP", exclusive);
        if (!r) {
            tolmir::C__GRESKA("Spisak objekata nije otvoren;" + r.reason, kTitle, 0, "G1");
            return result;
        }
        // The handle is moved out of the open result, which ends with the try block, because the
        // dialog and the final field reads still need the area.
        area = std::move(r.area);
        area->create_index(index_file, "SIFRA_");
        area->go_top();
        // Start on the stored object; an empty code matches nothing.
        if (!stored.code.empty() && !area->locate([&](xbase::WorkArea& a) { return a.str("SIFRA_") == stored.code; }))
            area->go_top();
    } catch (const xbase::Error& e) {
        tolmir::C__GRESKA(std::string("Spisak objekata nije otvoren;") + dialogs::failure_text(e), kTitle, 0, "G1");
        return result;
    }

    bool izlaz = false;
    const double hor = 35, ver = 8;
    double x = 1;
    dialogs::Dialog d;
    d.title = kTitle;
    dialogs::Picture pic;
    pic.stock = dialogs::StockPicture::Info;
    d.add(dialogs::picture(dialogs::grid(x, 2, 4.6, 1.6), pic));
    d.add(dialogs::text(dialogs::grid(x, 7, hor - 7, 4), shown_heading))
        .with_font(of3)
        .with_fg(dialogs::palette(1))
        .with_wrap();
    tolmirx::BROWSER_COLOR();
    // Moves the layout below the heading. With x now 4, the list box starts at 5.6 and is 8 high,
    // so it ends at 13.6, just above the toolbar at 14.
    x += 3;
    d.add(dialogs::group_box(dialogs::grid(x + 1.6, 2, hor, ver), "")).with_id("oBrowBox");
    auto source = std::make_shared<dialogs::WorkAreaSource>("TMP");
    std::vector<dialogs::Column> columns;
    // A width of 0 takes the field's own length from the table structure; 19 or 10 sets a fixed
    // display width instead.
    const auto add_column = [&](const char* field, int width, const std::optional<dialogs::Font>& f) {
        const int at = area->field_index(field);
        if (at < 0) return;  // a register without the display fields still lists its objects
        dialogs::Column c = dialogs::field_column(source, field, "", width ? width : area->structure()[at].length);
        c.font = f;
        columns.push_back(std::move(c));
    };
    add_column("SIFRA_", 0, of3);
    add_column("NAZIV1_", 19, of3);
    add_column("OZNAK_", 0, of3);
    add_column("NAZIV_", 19, dialogs::font("8.Helv"));
    add_column("PRG_CEN_", 10, dialogs::font("8.Helv"));
    // Shared by the list's action and the OK button. izlaz is captured by reference, so the
    // handler may run only while this function is active; Exit leaves izlaz false.
    const auto ok = [&izlaz, source](dialogs::Window& w) {
        // OK on an empty list chooses nothing.
        if (source->row_count() > 0) izlaz = true;
        w.close();
    };
    d.add(dialogs::browse(dialogs::grid(0.1, 0.5, hor - 1, ver - 0.2), source, std::move(columns)))
        .with_id("oBrowse")
        .inside("oBrowBox")
        .with_font(of3)
        .without_headings()
        .with_action(ok);
    d.add(dialogs::toolbar(dialogs::grid(x + 10, 2, hor, 3))).with_id("oToolBar").with_font(of2);
    d.add(dialogs::push_button(dialogs::grid(0, 0, hor / 2, 3), "OK", ok))
        .inside("oToolBar")
        .with_picture(dral::BMP_OK())
        .with_colors(co1, co2)
        .with_pointer(aCUR)
        .with_key(13);
    d.add(dialogs::push_button(dialogs::grid(0, hor / 2, hor / 2, 3), "Exit", [](dialogs::Window& w) { w.close(); }))
        .inside("oToolBar")
        .with_picture(dral::BMP_ESC())
        .with_colors(co1, co2)
        .with_pointer(aCUR)
        .with_key(dialogs::kEsc);
    d.initial_focus = "oBrowse";
    dialogs::read(d);
    // Drops the elements with their handlers and their copies of source while the table they show
    // is still open.
    d.elements.clear();

    if (izlaz) {
        // The list works on the same area, so the row under its cursor at closing is the one read
        // here. Only the name is trimmed; code and kind stay as the table gives them.
        const std::string code = area->str("SIFRA_");
        const std::string name = text::trim(area->str("NAZIV1_"));
        const std::string kind = area->str("OZNAK_");
        // Without activate the write is skipped by the short circuit and the row is still
        // returned. A failed write leaves before result is set, so the caller gets kNoChoice.
        if (activate && !write_object_file(object_file, object_line(code, name, kind))) {
            tolmir::C__GRESKA("Externi objekat nije upisan u fajl:;" + object_file + ";", kReportTitle, 0, "G1");
            return result;
        }
        result = {code, name, kind};
        tolmir::C__PORUKA("Uključen je externi objekat " + kind + ";( " + code + " )  " + name + ";", kReportTitle, 0,
                          "G1");
    } else {
        tolmir::C__PORUKA("Nije promenjen externi objekat " + stored.kind + ";( " + stored.code + " )  " +
                              stored.name + ";",
                          kReportTitle, 0, "G1");
    }
    return result;
}

}  // namespace objects
