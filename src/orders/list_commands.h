#pragma once
// The order list's own commands and the thin routines between its buttons,
// keys and menu entries and the operations they start: the row lock around the
// order form, the on-request box, the instruction boxes, and how an action
// hands the window back.
#include <chrono>
#include <functional>
#include <string>

#include "orders/order_list.h"

namespace dialogs {
class Window;
}

namespace orders {

// Ids of the window's elements.
inline constexpr const char* kBrowseId = "oBrowse";
inline constexpr const char* kBrowseBoxId = "oBrowBox";
inline constexpr const char* kMessageBoxId = "oMsgBox";

// Re-reads the browse's rows (a changed list shows) and refreshes every element.
void list_redisplay(dialogs::Window& window);
// The idle check of the window's timer: when another user (or program) has
// added, removed or changed orders since the rows were read, the browse reads
// them again and the window is redrawn, the current order staying current;
// when nothing changed nothing is read.
void list_poll(dialogs::Window& window);
// How often the idle check runs.
inline constexpr std::chrono::milliseconds kListPollInterval{2000};
// Gives the keyboard focus to the browse.
void list_focus_browse(dialogs::Window& window);

// How an action gives the window back. Either way the browse has the focus
// again, so that the arrow keys move the rows after every command (also one
// refused or answered No).
enum class ListThen {
    RedisplayAndFocus,  // refresh every element, focus on the browse
    FocusOnly,          // focus on the browse (a moved record shows)
};
// Ends an action. Whatever the action, a list table that is no longer open (an
// operation closed every table, and may then have failed) ends the window and
// has it open itself again, so that it never browses a closed table; a record
// pointer that the action moved without redisplaying shows at once, so that
// the highlighted row is the current order.
void list_finish(dialogs::Window& window, ListThen then, std::uint32_t record_before);
// The record number of the list's current order, 0 at the end or when closed.
std::uint32_t list_current_record();

// A deletion's end: true ends the window, which opens itself again (the
// deletion set the reopen flag); false leaves it as it was, the focus back on
// the browse, unless the list table was closed on the way (see finish).
void end_after_deletion(dialogs::Window& window, bool deleted);

// Runs the order form on the current order of the selected work area under a
// lock of its row: one try, no wait. Locked: the form runs, then the locks of
// the list are released (also when the form fails). Refused: the network-busy
// message and no form. Either way keys typed meanwhile are dropped and the
// selected work area is restored. No row (an empty list): nothing happens.
void DOKUMENT_OBRAZAC_TABELA(const std::function<bool()>& form);

// The thin routines of the toolbar (each calls its operation).
void SPISAK__DODAJ__DOKUMENT(const ListOperations& ops);
bool SPISAK__BRISI__DOKUMENT(const ListOperations& ops, const std::string& uuid, const std::string& number, int mode);
void SPISAK__DUPLIRANJE__DOKUMENTA(const ListOperations& ops);
void __PREGLEDSTAMPA__TXT__DOKUMENTA(const ListOperations& ops, int mode);
// Nothing when the current order has no number; else the special data of the order.
void DODATNI__PODACI__UPIS(const ListOperations& ops);
void HELPSPISAK(const ListOperations& ops);
void SPISAK__BROJ__TRAZI(const ListOperations& ops);
void SPISAK__DATUM__TRAZI(const ListOperations& ops);

// The box "POSEBNA OPERACIJA" of an operation supplied on request, naming the
// caption of the chosen menu item as it shows it; returns 0.
int NILE(const dialogs::Window& window, const std::string& item_id);
// Its text for a caption.
std::string on_request_text(const std::string& caption);

// The instruction boxes of the products menu's headings of reservation (8),
// ordering (15) and production order (20), naming the current order's number
// as stored; their texts.
void instruction_box(int entry);
std::string instruction_text(int entry, const std::string& number);

}  // namespace orders
