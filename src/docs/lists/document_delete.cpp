#include "docs/lists/document_delete.h"

#include "docs/lists/edit_permissions.h"
#include "docs/base/list_ops_common.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"

namespace docs {
namespace {

constexpr const char* kList = "oSPISAK";
constexpr const char* kItems = "oRACUNI";

// An exclusive open of a session table; nothing when another holder refuses it.
xbase::AreaHandle open_exclusive(const std::string& file, const char* alias, const std::vector<std::string>& indexes) {
    try {
        xbase::UseResult u = open_document_table(file, alias, xbase::OpenMode::Exclusive, indexes);
        return u ? std::move(u.area) : xbase::AreaHandle{};
    } catch (const xbase::Error&) {
        return {};
    }
}

}  // namespace

void remove_document_rows(xbase::WorkArea& table, const std::string& number) {
    const std::string wanted = text::trim(number);
    table.eval([&](xbase::WorkArea& row) {
        if (!row.deleted() && text::trim(row.str("BRJ0_")) == wanted) row.delete_record();
    });
    table.pack();
    xbase::commit_all();
    table.reindex();
}

bool SPISAK_BRISI(int mode) {
    const int caller = xbase::selected();
    const xbase::WorkArea& here = xbase::current();
    const std::string number = here.eof() ? std::string() : text::trim(here.str("BRJ0_"));
    if (!tolmirx::deletion_confirmed(mode, "Briše se dokument broj " + number)) return false;

    const session::Session& s = session::session();
    xbase::close_area(kList);
    xbase::AreaHandle list = open_exclusive(s.docs.Spi_dok, kList, {s.docs.Spi_dokB, s.docs.Spi_dokD});
    if (!list) {
        xbase::select(caller);
        tolmir::S_NET("Spisak dokumenata");
        return true;
    }
    xbase::AreaHandle items = open_exclusive(s.docs.Sta_dok, kItems, {s.docs.Sta_dokB});
    if (!items) {
        list.reset();
        xbase::select(caller);
        tolmir::S_NET("Stavke dokumenata");
        return true;
    }
    tolmir::EC_P();
    try {
        remove_document_rows(*items, number);
        items.close();
        remove_document_rows(*list, number);
        list.close();
    } catch (const xbase::Error& e) {
        // Neither table stays open exclusively behind the box.
        const std::string reason = e.what();
        items.reset();
        list.reset();
        xbase::select(caller);
        tolmir::EC_K();
        tolmir::C_GRESKA(reason, "BRISANJE");
        return true;
    }
    xbase::select(caller);
    tolmir::EC_K();
    if (mode == 1) tolmir::C__PORUKA("Obrisan je dokument broj " + number, "OBRISANO");
    session::session().RESTART1 = true;
    return true;
}

bool ZADAJ_SIFRU(const std::string& word, const std::string& prompt) {
    // Closing the window leaves the field as it was: blank.
    const std::string typed = ENTER_KEY(word, prompt, std::string(20, ' ')).value_or(std::string());
    if (typed == word) return true;
    dialogs::Box wrong;
    wrong.kind = dialogs::BoxKind::Error;
    wrong.title = word;
    wrong.lines = {"Netačna šifra"};
    dialogs::ui().message(wrong);
    return false;
}

}  // namespace docs
