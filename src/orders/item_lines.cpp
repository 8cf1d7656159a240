#include "orders/item_lines.h"

#include <string>
#include <utility>
#include <vector>

#include "docs/lists/list_ops_storno.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/ui.h"
#include "orders/list_alias.h"
#include "orders/work_table_transfer.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace orders {
namespace {

constexpr const char* kRefused = "BRISANJE NIJE MOGUĆE";

// The items and descriptions tables opened shared for one deletion, closed
// (with every lock released) when it ends. Opening selects the area opened, so
// the selection is put back as well.
class DeletionTables {
public:
    explicit DeletionTables(const DocumentContext& s) {
        try {
            xbase::UseOptions o;
            o.indexes = {tables::data_path(s.Sta_dokB), tables::data_path(s.Sta_dokL)};
            xbase::UseResult r = xbase::use(tables::data_path(s.Sta_dok), "sta_dok", o);
            if (!r) {
                failed_table_ = s.Sta_dok;
                return;
            }
            items_ = std::move(r.area);
            xbase::UseOptions m;
            m.indexes = {tables::data_path(s.Sta_memoL)};
            r = xbase::use(tables::data_path(s.Sta_memo), "sta_memo", m);
            if (!r) {
                failed_table_ = s.Sta_memo;
                return;
            }
            memo_ = std::move(r.area);
        } catch (const xbase::Error&) {
            failed_table_ = items_ ? s.Sta_memo : s.Sta_dok;
        }
    }

    bool ok() const { return items_ && memo_; }
    // The table that could not be opened, for the network message.
    const std::string& failed_table() const { return failed_table_; }
    xbase::WorkArea& items() { return *items_; }
    xbase::WorkArea& memo() { return *memo_; }

private:
    xbase::SelectionGuard selection_;  // put back after the areas are closed
    xbase::AreaHandle items_;          // "sta_dok", by number then LINK_
    xbase::AreaHandle memo_;           // "sta_memo", by LINK_ (closed first)
    std::string failed_table_;         // empty when both are open
};

// The record of the area (its LINK_ index controlling) whose LINK_ is link
// and, when uuid is given, whose UUID_ is uuid; 0 when none. A blank identity
// never matches: blanked rows carry one.
std::uint32_t find_row(xbase::WorkArea& a, int link_order, const std::string& link, const std::string* uuid) {
    if (text::is_blank(link)) return 0;
    a.set_order(link_order);
    if (!a.seek(xbase::Value(link), false)) return 0;
    while (!a.eof() && a.str("LINK_") == link) {
        if (!uuid || a.str("UUID_") == *uuid) return a.recno();
        a.skip();
    }
    return 0;
}

void blank_memo_fields(xbase::WorkArea& a) {
    a.put("BRJ0_", std::string(12, ' '));
    a.put("ROBS_", std::string(5, ' '));
    a.put("FLAG_", " ");
    a.put("VEZA_", std::string(15, ' '));
    a.put("OPIS_", std::string(10, ' '));
    a.put("UUID_", std::string(36, ' '));
    a.put("LINK_", std::string(36, ' '));
}

void blank_item_fields(xbase::WorkArea& a) {
    empty_fields(TransferSet::Item, a);
    a.put("LINK_", std::string(36, ' '));
}

bool confirmed(int mode, const std::string& question) {
    if (!tolmirx::DELCFG()) return false;
    if (!tolmir::C__SIFRA()) return false;
    if (mode == 1 && !tolmir::C__NEDA(question, "BRISANJE", 0, {}, tolmir::Question::Deletion)) {
        dialogs::ui().drop_typeahead();
        return false;
    }
    return true;
}

// Locks every listed record of the area in addition to those held.
bool lock_all(xbase::WorkArea& a, const std::vector<std::uint32_t>& records) {
    for (std::uint32_t r : records)
        if (!a.lock_record(r)) return false;
    return true;
}

}  // namespace

void open_new_line(xbase::WorkArea& w, const xbase::WorkArea& list) {
    const std::string number = list.str("BRJ0_");
    const xbase::Date dat0 = list.date("DAT0_"), val1 = list.date("VAL1_"), dat1 = list.date("DAT1_");
    const std::string brj1 = list.str("BRJ1_"), dobs = list.str("DOBS_"), uuid = list.str("UUID_");
    w.append_blank();
    w.put("BRJ0_", number);
    w.put("DAT0_", dat0);
    w.put("BRJ1_", brj1);
    w.put("DAT1_", dat1);
    w.put("VAL1_", val1);
    w.put("DOBS_", dobs);
    w.put("FLAG_", "=");
    w.put("KOLI_", 1.0);
    w.put("ROBS_", "00000");
    w.put("ROBN_", "* " + text::trim(number) + " ARTIKAL " + std::to_string(w.recno()) + " *");
    w.put("UUID_", uuid);
    w.put("LINK_", os::new_uuid());
    dialogs::ui().drop_typeahead();
}

void OTVORI_NOVU_STAVKU_DOKUMENTA() {
    xbase::WorkArea& w = xbase::current();
    if (const xbase::WorkArea* list = xbase::area(kListAlias)) open_new_line(w, *list);
}

bool blank_item_row(xbase::WorkArea& a) {
    if (!a.rlock()) return false;
    blank_item_fields(a);
    a.unlock();
    return true;
}

bool blank_description_row(xbase::WorkArea& a) {
    if (!a.rlock()) return false;
    blank_memo_fields(a);
    a.unlock();
    return true;
}

bool PONISTI_STA_DOC_STAVKU() { return blank_item_row(xbase::current()); }
bool PONISTI_STA_MEMO_STAVKU() { return blank_description_row(xbase::current()); }

bool delete_line(xbase::WorkArea& w, const DocumentContext& doc, const std::string& uuid, const std::string& link,
                 const std::string& code, int mode) {
    if (!confirmed(mode, "Brisanje artikla " + code)) return false;
    {
        DeletionTables t(doc);
        if (!t.ok()) {
            tolmir::S_NET(t.failed_table());
            return false;
        }
        const std::uint32_t memo_row = find_row(t.memo(), 1, link, &uuid);
        const std::uint32_t item_row = find_row(t.items(), 2, link, &uuid);
        // Both rows are locked before either is blanked, so a refused lock
        // never leaves an item without its description.
        if ((memo_row && !t.memo().lock_record(memo_row)) || (item_row && !t.items().lock_record(item_row))) {
            tolmir::S_NET(kRefused);
            return false;
        }
        try {
            if (memo_row) {
                t.memo().go_to(memo_row);
                blank_memo_fields(t.memo());
                tolmir::STOP("OPIS NAĐEN I PONIŠTEN", 1);
            } else {
                tolmir::STOP("OPIS NIJE NAĐEN", 1);
            }
            if (item_row) {
                t.items().go_to(item_row);
                blank_item_fields(t.items());
            }
            t.memo().commit();
            t.items().commit();
        } catch (const xbase::Error& e) {
            tolmir::C_GRESKA(e.what(), "STOP");
            return false;
        }
    }
    w.delete_record();
    w.pack();
    if (mode == 1) tolmir::C__PORUKA("Obrisan artikal " + code, "OBRISANO");
    return true;
}

bool TABELA_OBRISI_STAVKU(const std::string& uuid, const std::string& link, const std::string& code, int mode) {
    return delete_line(xbase::current(), document_context(session::session()), uuid, link, code, mode);
}

bool delete_all_lines(xbase::WorkArea& w, const DocumentContext& doc, int mode) {
    if (!confirmed(mode, "Brisanje svih artikala")) return false;
    {
        DeletionTables t(doc);
        if (!t.ok()) {
            tolmir::S_NET(t.failed_table());
            return false;
        }
        std::vector<std::uint32_t> memo_rows, item_rows;
        tolmir::PROGRES1(int(w.reccount()));
        w.go_top();
        while (!w.eof()) {
            const std::string link = w.str("LINK_");
            if (std::uint32_t r = find_row(t.memo(), 1, link, nullptr)) memo_rows.push_back(r);
            if (std::uint32_t r = find_row(t.items(), 2, link, nullptr)) item_rows.push_back(r);
            tolmir::PROGRES2();
            w.skip();
        }
        tolmir::PROGRES3();
        // Every row is locked before any is blanked: a refusal changes nothing.
        if (!lock_all(t.memo(), memo_rows) || !lock_all(t.items(), item_rows)) {
            tolmir::S_NET(kRefused);
            return false;
        }
        try {
            for (std::uint32_t r : memo_rows) {
                t.memo().go_to(r);
                blank_memo_fields(t.memo());
            }
            for (std::uint32_t r : item_rows) {
                t.items().go_to(r);
                blank_item_fields(t.items());
            }
            t.memo().commit();
            t.items().commit();
        } catch (const xbase::Error& e) {
            tolmir::C_GRESKA(e.what(), "STOP");
            return false;
        }
    }
    w.zap();
    w.commit();
    if (mode == 1) tolmir::C__PORUKA("Obrisani svi artikli", "OBRISANO");
    return true;
}

bool TABELA_OBRISI_SVE_STAVKE(int mode) {
    return delete_all_lines(xbase::current(), document_context(session::session()), mode);
}

void storno_line(xbase::WorkArea& work, const std::string& kind) {
    docs::storno_row(work, docs::kind_keeps_excise_inputs(kind));
}

void STORNIRAJ_STAVKU_DOKUMENTA() { storno_line(xbase::current(), session::session().REFERAT); }

}  // namespace orders
