/*
 * Surrounds the order list's commands with what they share: the row lock around the order form,
 * the refresh and focus once a command returns, forwards to the operations handed in, and the
 * notice and instruction boxes. The list is looked up by its alias at each use and no pointer to
 * it outlives a call, because a command may close and reopen it. Commands end through list_finish,
 * which compares the record number it is given with the current one to choose between redisplay
 * and focus, and closes the window when the list is gone.
 */
#include "orders/list_commands.h"

#include <cstdint>
#include <memory>

#include "maker/tolmir.h"
#include "orders/order_browse.h"
#include "platform/dialogs/ui.h"
#include "platform/dialogs/dialog.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {
namespace {

// The order list window's edge: these helpers find the list by its alias for
// the window's routines and callbacks, which may close and reopen it.
std::string current_field(const char* field) {
    // A closed list, the end of the table and a deleted record all give an empty string, which
    // DODATNI__PODACI__UPIS takes as no order.
    xbase::WorkArea* a = xbase::area(kListAlias);
    // A record marked as deleted is no order.
    return a && !a->eof() && !a->deleted() ? a->str(field) : std::string();
}

// Releases the list's locks when the order form returns, also by an exception.
class ListLockRelease {
public:
    ListLockRelease() = default;
    ~ListLockRelease() {
        // The form may have closed the list; then its locks went with it.
        if (xbase::WorkArea* a = xbase::area(kListAlias)) {
            // Destructors are noexcept by default: an exception leaving this one would terminate
            // the program.
            try {
                a->unlock();
            } catch (...) {
                // A failed write of the form's last change is the form's to report.
            }
        }
    }
    // A copy would release the lock at the end of its own scope, while the form might still be
    // running.
    ListLockRelease(const ListLockRelease&) = delete;
    ListLockRelease& operator=(const ListLockRelease&) = delete;
};

}  // namespace

// ---------------------------------------------------------------- handing back

void list_redisplay(dialogs::Window& window) {
    // The source goes first, so that the window draws from the renewed rows.
    if (const dialogs::Element* b = window.dialog().find(kBrowseId); b && b->source) b->source->refresh();
    window.refresh();
}

void list_poll(dialogs::Window& window) {
    const dialogs::Element* b = window.dialog().find(kBrowseId);
    // Stays null without a browse, without a source or with a source of another type; the poll
    // then does nothing.
    auto* rows = b ? dynamic_cast<OrderRowSource*>(b->source.get()) : nullptr;
    if (rows && xbase::area(kListAlias) && rows->poll()) window.refresh();
}

void list_focus_browse(dialogs::Window& window) { window.focus(kBrowseId); }

std::uint32_t list_current_record() {
    xbase::WorkArea* a = xbase::area(kListAlias);
    // Record numbers start at 1, so 0 can stand for a closed list or its end. A deleted record
    // still gives its number here, unlike in current_field.
    return a && !a->eof() ? a->recno() : 0;
}

void list_finish(dialogs::Window& window, ListThen then, std::uint32_t record_before) {
    // Checked before either ending, since both work on the browse: with the list closed, the
    // session is flagged for a restart and the window goes.
    if (!xbase::area(kListAlias)) {
        session::session().RE_START1 = true;
        window.close();
        return;
    }
    switch (then) {
        case ListThen::RedisplayAndFocus:
            list_redisplay(window);
            list_focus_browse(window);
            return;
        case ListThen::FocusOnly:
            // With record_before 12 and the list now on 15 the rows are redisplayed; still on 12,
            // only the focus returns.
            if (list_current_record() != record_before) list_redisplay(window);
            list_focus_browse(window);
            return;
    }
}

void end_after_deletion(dialogs::Window& window, bool deleted) {
    if (deleted) {
        window.close();
        return;
    }
    // Passing the current record as the earlier one makes the comparison equal, so a refused
    // deletion only moves the focus; a closed list still ends the window.
    list_finish(window, ListThen::FocusOnly, list_current_record());
}

// ---------------------------------------------------------------- row lock

void DOKUMENT_OBRAZAC_TABELA(const std::function<bool()>& form) {
    xbase::SelectionGuard selection;
    // The lock is taken on the selected area but released through the list's alias, so the list
    // must be the selected area on entry.
    xbase::WorkArea* a = xbase::area(xbase::selected());
    if (a && !a->eof()) {
        if (a->rlock()) {
            ListLockRelease release;
            // Read again under the lock: a record marked as deleted (an append
            // taken back) is no order, and leaving a form would store into it.
            if (!a->deleted()) form();
        } else {
            tolmir::S_NET("Dokument broj " + text::trim(a->str("BRJ0_")));
        }
    }
    // Reached after the form, after a refused lock and with no record at all; the form's own
    // result is not used.
    dialogs::ui().drop_typeahead();
}

// ---------------------------------------------------------------- wrappers

void SPISAK__DODAJ__DOKUMENT(const ListOperations& ops) { ops.SPISAK_DODAJ_DOKUMENT(); }

bool SPISAK__BRISI__DOKUMENT(const ListOperations& ops, const std::string& uuid, const std::string& number,
                             int mode) {
    return ops.SPISAK_BRISI_DOKUMENT(uuid, number, mode);
}

void SPISAK__DUPLIRANJE__DOKUMENTA(const ListOperations& ops) { ops.SPISAK_DUPLIRANJE_DOKUMENTA(); }

void __PREGLEDSTAMPA__TXT__DOKUMENTA(const ListOperations& ops, int mode) { ops._PREGLEDSTAMPA_TXT_DOKUMENTA(mode); }

void DODATNI__PODACI__UPIS(const ListOperations& ops) {
    const std::string number = current_field("BRJ0_");
    // Catches a missing order as well as a stored number of blanks only.
    if (text::is_blank(number)) return;
    ops.DODATNI_PODACI_UPIS(number, current_field("UUID_"));
}

void HELPSPISAK(const ListOperations& ops) { ops.SPISAK_DOKUMENATA_HELP(); }
void SPISAK__BROJ__TRAZI(const ListOperations& ops) { ops.SPISAK_BROJ_TRAZI(); }
void SPISAK__DATUM__TRAZI(const ListOperations& ops) { ops.SPISAK_DATUM_TRAZI(); }

// ---------------------------------------------------------------- on request

std::string on_request_text(const std::string& caption) {
    // Semicolons separate the lines, and the dashes underline the caption: "Izvoz" gives
    // "Operacija:;Izvoz;-----;;" and then the notice, the doubled semicolon leaving an empty line.
    return "Operacija:;" + caption + ";" + std::string(text::length(caption), '-') +
           ";;Isporučuje se prema zahtevu korisnika" + ";odnosno prema datom projektu korisnika" + ";";
}

int NILE(const dialogs::Window& window, const std::string& item_id) {
    const dialogs::Element* item = window.dialog().find(item_id);
    const std::string caption = item ? item->caption() : std::string();
    tolmir::C__PORUKA(on_request_text(caption), "POSEBNA OPERACIJA");
    return 0;
}

// ---------------------------------------------------------------- instructions

std::string instruction_text(int entry, const std::string& number) {
    // The first entry of each list doubles as the box title in instruction_box, so it must hold no
    // semicolon.
    std::vector<std::string> lines;
    switch (entry) {
        case 8:
            lines = {"REZERVISANJE PROIZVODA",
                     "REZERVIŠI PROIZVODE NA ZALIHAMA ZA NARUDŽBINU " + number,
                     "",
                     "Ovom operacijom formiraju se dve liste:",
                     "   LISTA REZERVISANIH PROIZVODA (NA ZALIHAMA)",
                     "   LISTA PORUČENIH PROIZVODA (OD PROIZVODNJE)",
                     "   nedostajuće količine koje treba proizvesti",
                     "",
                     "PRODUCT RESERVATION",
                     "RESERVE PRODUCTS IN STOCK FOR ORDER " + number,
                     "",
                     "This operation creates two lists:",
                     "   LIST OF RESERVED PRODUCTS (IN STOCK)",
                     "   LIST OF ORDERED PRODUCTS (FROM PRODUCTION)",
                     "   missing quantities to be produced",
                     ""};
            break;
        case 15:
            lines = {"PORUČIVANJE PROIZVODA",
                     "PORUČI PROIZVODE OD PROIZVODNJE ZA NARUDŽBINU " + number,
                     "",
                     "LISTA PORUČENIH PROIZVODA (OD PROIZVODNJE)",
                     "Formira se iz operacije REZERVISANJE PROIZVODA",
                     "    [ Napravi rezervaciju dostupnih proizvoda ]",
                     "",
                     "ORDERING PRODUCTS",
                     "ORDER PRODUCTS FROM PRODUCTION FOR ORDER " + number,
                     "",
                     "LIST OF ORDERED PRODUCTS (FROM PRODUCTION)",
                     "It is formed from the PRODUCT RESERVATION operation",
                     "    [ Make reservation of available products ]",
                     ""};
            break;
        case 20:
            lines = {"PROIZVODNI NALOG",
                     "PROIZVODNI NALOG PROIZVODNJI ZA NARUDŽBINU " + number,
                     "",
                     "Formira se iz podataka upisanih u NARUDŽBENICU",
                     "i upisuje se u program PROIZVODNI NALOG, gde se",
                     "može korigovati prema LISTI PORUČENIH PROIZVODA",
                     "",
                     "PRODUCTION ORDER",
                     "PRODUCTION ORDER OF PRODUCTION FOR ORDER " + number,
                     "",
                     "It is formed from the data entered in ORDER FORM",
                     "and is entered into PRODUCTION ORDER program, where it",
                     "can be corrected according to LIST OF ORDERED PRODUCTS",
                     ""};
            break;
        default: return {};
    }
    std::string out;
    // The separator precedes each line but the first; the empty last line therefore leaves a
    // closing semicolon, as "A", "B", "" become "A;B;".
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += ";";
        out += lines[i];
    }
    return out;
}

void instruction_box(int entry) {
    // The number as stored: twelve characters, an empty list gives blanks.
    xbase::WorkArea* a = xbase::area(xbase::selected());
    // The selected area may be another table, so the field is looked for before it is read.
    const std::string number = a && !a->eof() && a->field_index("BRJ0_") >= 0 ? a->str("BRJ0_") : std::string(12, ' ');
    const std::string text = instruction_text(entry, number);
    // Entry 20 gives "PROIZVODNI NALOG", which also stays as the text's first line. An unknown
    // entry has no semicolon to find, and both title and text are empty.
    const std::string title = text.substr(0, text.find(';'));
    tolmir::C__PROCITAJ(text, title, 0, "11.Verdana");
}

}  // namespace orders
