#include "orders/list_leftovers.h"

#include "maker/tolmir.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/text/codepage.h"
#include "platform/xbase/workarea.h"

namespace orders {
namespace {

void nothing_here() { tolmir::STOP("nema", 1); }

const char* const kUnavailableText =
    "Rezervisanje Liste Nedostajućih proizvoda.\r\n"
    "\r\n"
    "Nedostupni proizvodi upisani u narudžbinu kupca\r\n"
    "su proizvodi kojih u ovom trenutku na zalihi:\r\n"
    "- nema,\r\n"
    "- su već rezervisani, ili bi se njihovim rezervisanjem\r\n"
    "  zaliha spustila ispod minimalne (kada se radi sa minimalnim zalihama).\r\n"
    "\r\n"
    "Ova operacija upisuje listu u zalihu proizvoda,\r\n"
    "tako da se proizvodi sa zalihe rezervišu za narudžbinu;\r\n"
    "ti proizvodi se zatim u zalihi prikazuju\r\n"
    "sa negativnim količinama.\r\n";

}  // namespace

void DUGME_STAMPAJ_DOS_() { nothing_here(); }
void DUGME_STAMPAJ_WIN_() { nothing_here(); }
void DUGME_PREGLEDAJ() { nothing_here(); }
void MENI_2() { nothing_here(); }
void MENI_3() { nothing_here(); }

bool NEDOSTUPNI_REZERVISI(const ListOperations& operations) {
    // The question promises a reservation: without one to run it is not asked.
    if (!operations.PROIZVODI_REZERVISANJE) {
        nothing_here();
        return false;
    }
    if (!tolmir::C__NEDA(kUnavailableText, "Vidi Listu Nedostajućih proizvoda")) return false;
    struct WaitBox {
        WaitBox() { tolmir::EC_P("Obrada podataka"); }
        ~WaitBox() { tolmir::EC_K(); }
        WaitBox(const WaitBox&) = delete;
        WaitBox& operator=(const WaitBox&) = delete;
    } wait;
    operations.PROIZVODI_REZERVISANJE();
    return true;
}

void PRINT_FR() { xbase::SelectionGuard selection; }

bool SNIMI_BROJ(const std::string& cBroj) {
    return os::write_file_atomic(os::join(os::data_folder(), "broj_ponude"), text::to_cp1250(cBroj));
}

}  // namespace orders
