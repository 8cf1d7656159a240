#include "maker/dral.h"

#include "platform/dialogs/ui.h"
#include "platform/text/text.h"

namespace dral {

dialogs::Picture BMP_OK() { return dialogs::Picture{dialogs::StockPicture::Ok, 0, {}}; }
dialogs::Picture BMP_ESC() { return dialogs::Picture{dialogs::StockPicture::Cancel, 0, {}}; }
dialogs::Picture BMP_HLP() { return dialogs::Picture{dialogs::StockPicture::Help, 0, {}}; }

dialogs::Pointer ACUR() { return dialogs::Pointer::Hand; }
dialogs::Pointer OCUR() { return dialogs::Pointer::Arrow; }

dialogs::ButtonStyle BUTTONXP__OCONFIG2() {
    dialogs::ButtonStyle s;
    s.fg = dialogs::palette(-2);
    s.bg = dialogs::rgb(100, 30, 50);
    s.pointer = dialogs::Pointer::Hand;
    return s;
}

std::optional<std::string> UPIS2017(const std::string& initial, const std::string& prompt, const std::string& second,
                                    int) {
    dialogs::Prompt p;
    p.title = prompt;
    p.label = second.empty() ? prompt : prompt + "|" + second;
    p.initial = initial;
    p.width = int(text::length(initial));
    return dialogs::ui().ask_text(p);
}

}  // namespace dral
