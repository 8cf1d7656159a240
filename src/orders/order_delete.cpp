// Deleting one order or all of them from the order list.
#include "docs/lists/document_delete.h"
#include "docs/lists/list_ops_delete.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "orders/list_commands.h"
#include "orders/list_operations.h"
#include "orders/order_list.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {
namespace {

// The deletion routines' window edge. A deletion refused by a table another
// user holds has closed every table:
// the list is opened again where it stood (before the network message, so
// that its rows draw while the message is up), so that its window stays usable.
// Should even that fail, the window finds the list closed and opens itself anew.
void reopen_list(std::uint32_t recno) {
    const session::Session& s = session::session();
    if (!xbase::area(kListAlias)) {
        if (!START___DBF_OSPISAK(s.REFERAT, s.object.MAG)) return;
        xbase::WorkArea* list = xbase::area(kListAlias);
        if (recno >= 1 && recno <= list->reccount())
            list->go_to(recno);
        else
            list->go_top();
    }
    // The list was the selected area when the deletion began.
    xbase::select(kListAlias);
}

}  // namespace

bool SPISAK_BRISI_DOKUMENT(const std::string&, const std::string&, int mode) {
    xbase::WorkArea& list = xbase::current();
    if (list.eof()) return false;
    const std::string uuid = list.str("UUID_");
    const std::string number = list.str("BRJ0_");
    const std::uint32_t recno = list.recno();
    if (!tolmirx::deletion_confirmed(mode, "Briše se dokument broj " + number)) return false;
    const docs::DeleteResult r = docs::delete_document(uuid, recno, docs::kDeleteWait, [recno] { reopen_list(recno); });
    if (!r.done) {
        if (!r.busy.empty()) reopen_list(recno);
        return false;
    }
    if (mode == 1) tolmir::C__PORUKA("Obrisan je dokument broj " + number, "OBRISANO");
    session::session().RE_START1 = true;
    return true;
}

bool SPISAK_BRISI_SVA_DOKUMENTA(int mode) {
    if (!tolmirx::deletion_confirmed(mode, "Brišu se sva dokumenta iz spiska dokumenata")) return false;
    const std::uint32_t recno = list_current_record();
    const docs::DeleteResult r = docs::delete_all_documents(docs::kDeleteWait, [recno] { reopen_list(recno); });
    if (!r.done) {
        if (!r.busy.empty()) reopen_list(recno);
        return false;
    }
    if (mode == 1) tolmir::C__PORUKA("Obrisana su sva dokumenta iz spiska dokumenata", "OBRISANO");
    session::session().RE_START1 = true;
    return true;
}

}  // namespace orders
