/*
 * Supplies the parts settings pages are built from: the captioned frame, the help text, the option
 * group and the final step that loads a page into its panel. page_start refreshes the shared
 * parameters and then adds the text to a new frame; a page adds its options and ends with
 * page_read. option_buttons takes its font from the same parameters, so they have to be filled
 * before it is called.
 */
#include "settings/page.h"

#include "maker/tolmir.h"
#include "session/session.h"
#include "platform/text/lines.h"

namespace settings {
namespace {

// One set for all pages, refilled by PARAMETRI on every page_start, so a changed session REFERAT
// reaches the window title with the next page.
Parameters g_parameters;

}  // namespace

void PARAMETRI() {
    g_parameters.ofont = tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, false);
    g_parameters.wintitle = "KONFIGURACIJA PROGRAMA " + session::session().REFERAT;
    g_parameters.DRAL = "VENTORIX™";
}

const Parameters& parameters() { return g_parameters; }

std::string help_text(const std::vector<std::string>& lines) { return text::crlf_lines(lines); }

dialogs::Dialog page_frame(const std::string& caption, const Panel& panel) {
    dialogs::Dialog page;
    page.title = caption;
    // The frame takes the panel element's current pixel size, so it fills the panel exactly.
    const dialogs::PixelSize aSi = panel.window.element_size(panel.id);
    page.add(dialogs::group_box(dialogs::pixels(0, 0, aSi.width, aSi.height), caption)).with_id(kPageFrame);
    return page;
}

dialogs::Dialog page_start(const std::string& caption, const Panel& panel, const std::string& help, bool red) {
    // Must come first, because the help text below already uses the font it sets.
    PARAMETRI();
    dialogs::Dialog page = page_frame(caption, panel);
    auto& box = page.add(dialogs::text(dialogs::grid(1, 2, HOR - 4, VER - 1), help))
                    .with_id("help")
                    .inside(kPageFrame)
                    .with_font(parameters().ofont)
                    .with_align(dialogs::Align::Left)
                    .with_wrap();
    if (red) box.with_fg(kFixedForTheYear);
    return page;
}

dialogs::Element option_buttons(std::vector<std::string> captions, double first_row, double last_row,
                                std::shared_ptr<int> selected, std::function<void(int)> on_pick,
                                std::optional<int> protected_option, double width) {
    dialogs::Element e;
    e.kind = dialogs::Kind::RadioGroup;
    e.id = "options";
    e.parent = kPageFrame;
    e.place = dialogs::grid(first_row, 2, width, last_row - first_row + 1);
    e.options = std::move(captions);
    e.font = parameters().ofont;
    // Holds the last click apart from the selection, so the action can tell an accepted pick from
    // a refused one. With option 0 protected and 1 selected, a click on the first button gives
    // clicked 0 and selected 1, and on_pick does not run.
    auto clicked = std::make_shared<int>(-1);
    // The control counts options from 1 and the pages from 0, so a selection of -1 is reported as
    // 0.
    e.get_choice = [selected] { return *selected + 1; };
    e.set_choice = [selected, clicked, protected_option](int option) {
        *clicked = option - 1;
        if (*clicked != protected_option) *selected = *clicked;
    };
    e.action = [selected, clicked, on_pick = std::move(on_pick)](dialogs::Window& w) {
        if (*clicked == *selected && on_pick) on_pick(*clicked);
        // Shows the selection the variable holds (also after a click on the protected option).
        w.refresh();
    };
    return e;
}

void page_read(const Panel& panel, const dialogs::Dialog& page) { panel.window.read_into(panel.id, page); }

}  // namespace settings
