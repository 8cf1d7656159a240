#include "orders/currency_view.h"

#include <cstdio>
#include <string>

#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "orders/list_commands.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {

double DEVIZNIKURS(double rate) { return rate <= 0 ? 1 : rate; }

std::string list_rate_text(double rate) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", rate);
    return buf;
}

void PROMENI_KURS_CENA_I_IZNOSA(const std::string& mode, dialogs::Window& window) {
    static const char* const kQuestion =
        "Ako je ovde postavljen: Devizni kurs = 1;"
        "to znači da će pregled i štampa dokumenta;"
        "prikazivati cene i vrednosti u RSD - din.;"
        "( Ovaj prikaz se uključuje dugmetom DIN );"
        " ;"
        "Ako je ovde postavljen: Devizni kurs > 1;"
        "to znači da je taj kurs upisan u dokument;"
        "i po tom kursu će biti u pregledu i štampi;"
        "prikazane cene i vrednosti u dokumentu.;"
        "( Ovaj prikaz se uključuje dugmetom DEV );";
    if (!tolmir::C__NEDA(kQuestion, "DEVIZNI ILI DINARSKI PRIKAZ DOKUMENTA", 0, "V")) {
        dialogs::ui().drop_typeahead();
        return;
    }
    const bool dev = mode == "DEV";
    if (dev) {
        // An empty list has no current order: its rate reads as 0.
        xbase::WorkArea* a = xbase::area(xbase::selected());
        const double rate = a && !a->eof() ? a->num("KURS_") : 0;
        session::session().kurs = DEVIZNIKURS(rate);
    } else {
        session::session().kurs = 1;
    }
    list_redisplay(window);
    tolmir::C__PROCITAJ(dev ? "Pregled i štampa dokumenta biće sa deviznim cenama i vrednostima"
                            : "Pregled i štampa dokumenta biće sa dinarskim cenama i vrednostima");
}

}  // namespace orders
