// The logo page: which picture the package's main menu shows.
#include <memory>

#include "maker/tolmir.h"
#include "settings/logo.h"
#include "settings/logo_page.h"

namespace settings {

// The options are described by their bracketed purpose, in a firm or in an agency, which also
// appears in the button captions of CFG_LOGO. Both cases use the same file name, and only the
// folder differs.
std::string logo_help() {
    return "U glavnom meniju Posebnog Programskog Paketa može da se prikazuje default logo programa ili da se "
           "prikazuje logo koji je napravio i postavio korisnik (logo korisnika programa). \r\n"
           " \r\n"
           "- Za jednog korisnika programa bira se opcija (knjigovodstvo u firmi)\r\n"
           "  Logo slika je fajl LOGO_user.gif 680 x 480 pixels x 72 pixels/inch u folderu EXE aplikacije.\r\n"
           " \r\n"
           "- Kod knjigovodstvene agencije, za svakog korisnika postavlja se njegov logo sa opcijom (knjigovodstvo u "
           "agenciji). \r\n"
           "  Logo slika je fajl LOGO_user.gif 680 x 480 pixels x 72 pixels/inch ali u folderu database odosno u "
           "folderu poslovne godine firme.";
}

void CFG_LOGO(const std::optional<std::string>& caption, const Panel& panel) {
    const std::string c = caption.value_or("LOGO");
    // Shared because the button handlers still use the selection after this function returns. The
    // option text is one of "1", "2" and "3", so the conversion cannot fail, and "3" becomes index
    // 2.
    auto cOption = std::make_shared<int>(0);
    *cOption = std::stoi(stored_logo_option()) - 1;

    dialogs::Dialog page = page_frame(c, panel);
    // Built here on page_frame instead of through page_start, because this page's text uses its
    // own Verdana font.
    page.add(dialogs::text(dialogs::grid(1, 2, HOR - 4, VER - 1), logo_help()))
        .with_id("help")
        .inside(kPageFrame)
        .with_font(tolmir::FONT_CODEPAGE(10, "Verdana", 238, false))
        .with_align(dialogs::Align::Left)
        .with_wrap();
    // Picks count from 0 and logo choices from 1, so the third button passes 2 and stores choice
    // 3.
    page.add(option_buttons({"Koristi se default logo programa (u agenciji ili u firmi)",
                             "Koristi se logo firme korisnika (knjigovodstvo u firmi)",
                             "Koristi se logo firme korisnika (knjigovodstvo u agenciji)"},
                            13, 15, cOption, [](int picked) { POSTAVI_LOGO_AF(picked + 1); }));
    page_read(panel, page);
}

}  // namespace settings
