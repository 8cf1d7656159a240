#include "maker/ventorixa.h"

#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace ventorixa {

void STANJE_ZALIHA() {
    xbase::WorkArea* a = xbase::area(xbase::selected());
    if (!a || a->eof()) return;
    try {
        const std::string line = text::trim(a->str("ROBS_")) + " " + text::trim(a->str("ROBN_"));
        const std::string stock = tolmir::KOLICINA__DECIMALI(a->num("ZALI_")) + " " + text::trim(a->str("MERA_"));
        tolmir::C__PORUKA(line + ";Zalihe: " + stock + ";", "Zalihe artikla");
    } catch (const xbase::Error& e) {
        tolmir::C__GRESKA(dialogs::failure_text(e));
    }
}

}  // namespace ventorixa
