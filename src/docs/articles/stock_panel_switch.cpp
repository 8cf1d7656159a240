/*
 * Keeps the choice between two item panels in a small text file mirrored in the session, and picks
 * colour pairs for the stock field and the list rows. The colour rules are plain functions of
 * their arguments; ABOJASLOVA and ABOJAX feed them from the open areas and the session.
 */
#include "docs/articles/stock_panel_switch.h"

#include "maker/tolmir.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {

std::string stock_panel_switch_path() {
    return os::resolve_path(os::join(os::join(tolmir::GDE_EXE(), "DBF"), "okvir3.cfg"));
}

bool XOKVIR2(int mode, bool flag) {
    auto& s = session::session();
    s.xOkvir2 = false;
    const std::string path = stock_panel_switch_path();
    // Created before the mode is looked at, so a first read finds ".F." and gives false.
    if (!os::file_exists(path)) os::write_file_atomic(path, kSwitchCreated);
    if (mode == 0) {
        // One line of a switch and its description; a longer or damaged file reads as none.
        constexpr std::size_t kMost = 512;
        s.cTxt = text::trim(text::from_cp1250(os::read_small_file(path, kMost).value_or("")));
        if (os::has_control_char(s.cTxt)) s.cTxt.clear();
        // Only the presence of ".F." means false, so the ".T." line gives true, and so does a text
        // emptied above.
        s.xOkvir2 = s.cTxt.find(".F.") == std::string::npos;
    } else if (mode == 1) {
        s.cTxt = flag ? kSwitchOn : kSwitchOff;
        os::write_file_atomic(path, s.cTxt);
        s.xOkvir2 = flag;
    }
    return s.xOkvir2;
}

std::string OZALIHE(bool flag, const std::string& B__dokument_zalihe1, const std::string& B__dokument_zalihe2) {
    return flag ? B__dokument_zalihe1 : B__dokument_zalihe2;
}

ColourPair stock_colours(const std::string& item_code, double stock) {
    // The code is tested first: without an article, stock 0 still gives {2, -2}.
    if (!text::is_blank(item_code) && stock <= 0) return {7, 3};
    return {2, -2};
}

ColourPair ABOJASLOVA() {
    const xbase::WorkArea* radna = xbase::area("oRADNA");
    const std::string code = radna && !radna->eof() ? radna->str("ROBS_") : std::string();
    return stock_colours(code, session::session().xx_ZALI);
}

ColourPair row_colours(const std::string& kind, const std::string& stat) {
    if ((kind == "PROIZVODNI NALOG" || kind == "PROIZVODNO TREBOVANJE") && stat == "X") return {2, -2};
    if (kind == "PROIZVODNA RECEPTURA" && stat == "X") return {3, 0};
    return {1, 0};
}

ColourPair ABOJAX() {
    const xbase::WorkArea* a = xbase::area(xbase::selected());
    std::string stat;
    // An area without STAT_ leaves the text empty, which row_colours answers with {1, 0}.
    if (a && a->field_index("STAT_") >= 0) stat = a->str("STAT_");
    return row_colours(session::session().REFERAT, stat);
}

}  // namespace docs
