#pragma once
// The customer-order list window: the browse of the working object's customer
// orders, its menus, toolbars, hot keys, header panel with the currency view and
// the period menu. Every operation on an order starts here and works on the
// current record of the list table open under the alias oSPISAK, which is the
// selected work area while the operation runs.
#include <functional>
#include <string>

#include "orders/list_alias.h"

namespace dialogs {
class Window;
}

namespace orders {

// Operations of other parts of the program that the window starts. Each takes
// its order from the current record of oSPISAK. An empty member is an operation
// whose part is not built yet: its button, key or menu entry is shown with its
// caption and message but disabled.
struct ListOperations {
    // List operations. The deletions may close every table; on success they set
    // session().RE_START1 and the window ends and opens itself again.
    std::function<bool()> SPISAK_DODAJ_DOKUMENT;
    std::function<bool(const std::string& uuid, const std::string& number, int mode)> SPISAK_BRISI_DOKUMENT;
    std::function<bool(int mode)> SPISAK_BRISI_SVA_DOKUMENTA;
    std::function<bool()> SPISAK_DUPLIRANJE_DOKUMENTA;
    std::function<void()> SPISAK_BROJ_TRAZI;
    std::function<void()> SPISAK_DATUM_TRAZI;
    std::function<void()> REKAPITULACIJA_SVA_DOKUMENTA;
    // The period pick list for the period text; it redraws the window's browse
    // and returns the number taken (empty when none).
    std::function<std::string(const std::string& period, dialogs::Window& list)> SPISAK_FILTER_LISTA;
    // The order form of the current order; its caller holds the row lock.
    std::function<bool()> _DOKUMENT_OBRAZAC_TABELA;
    std::function<void(const std::string& number, const std::string& uuid)> DODATNI_PODACI_UPIS;
    // Preview (1) or print and export (2) of the current order.
    std::function<void(int mode)> _PREGLEDSTAMPA_TXT_DOKUMENTA;
    // Help texts.
    std::function<void()> SPISAK_DOKUMENATA_HELP;
    std::function<void()> HLP1;
    std::function<void()> HLP2;
    // Production planning and reservations.
    std::function<bool()> RADNA_LISTA_PROIZVODA;
    std::function<void()> PROIZVODI_PREMA_NARUDZBINI;
    std::function<void()> PROIZVODI_DOSTUPNI_I_NEDOSTAJUCI;
    std::function<void()> PROIZVODI_REZERVISANJE;
    std::function<void(dialogs::Window& list)> UKINI_REZERVACIJU_ALL;
    std::function<void()> VIDI_LISTU_REZERVACIJA;
    std::function<void()> VIDI_LISTU_PORUCENIH_PROIZVODA;
    std::function<void()> PN1_NAPRAVI;
    std::function<void()> PN1_OBRISI;
    std::function<bool(const std::string& uuid, const std::string& number)> STAMPA_TXT_DOKUMENTA_NALOGA;
    // Tidies the reservation lists of every order and refreshes the window's browse.
    std::function<void(dialogs::Window& list)> UREDI_LISTU_REZERVACIJA_SVIH_DOKUMENATA;
    // Material requisitions.
    std::function<bool()> TREBOVANJE_NAPRAVI_OBRISI;
    std::function<void(const std::string& action)> PRINT_TREBOVANJE;
    std::function<void()> ARHIVA_TREBOVANJA;
    // The settings window; true asks the list to close and open itself again.
    std::function<bool()> CFG_NARUDZBENICA;
};

// The operations built so far, wired to their routines.
ListOperations default_list_operations();

// Opens the order list window of the working object (session REFERAT and MAG)
// and returns when it has been closed for good, after any reopening. Every table
// of the program is closed afterwards. False when the list table cannot be
// opened (the network message and the stop box "Baza podataka referata
// oštećena" have been shown, the window is not shown and nothing is closed).
bool SPISAK();
bool SPISAK(const ListOperations& operations);

// Derives the table names of the document kind for the object and opens the
// list table shared under the alias oSPISAK with the number index, then the
// date index (the number order controls). The work area selected before is
// selected again. False after the stop note of an unknown kind, or after the
// network-busy message "Spisak dokumenata" when the table cannot be opened.
bool START___DBF_OSPISAK(const std::string& cReferat, const std::string& cMag);

}  // namespace orders
