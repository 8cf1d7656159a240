#include "orders/order_completion.h"

#include <cstdio>
#include <memory>

#include "docs/base/list_ops_common.h"
#include "docs/requisitions/requisition.h"
#include "docs/requisitions/requisition_common.h"
#include "maker/tolmir.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace orders {
namespace {

std::string shown(const xbase::WorkArea& a, int i) {
    const xbase::FieldDef& f = a.structure()[std::size_t(i)];
    const xbase::Value v = a.get(i);
    switch (f.type) {
        case 'N': {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%*.*f", f.length, f.decimals, v.number());
            return buf;
        }
        case 'D': return docs::dmy(v.date());
        case 'L': return v.logical() ? "T" : "F";
        default: return v.text();
    }
}

// The table of the selected area as the run time's plain browse shows it:
// every field a column, Esc closes.
void browse_selected(const std::string& alias) {
    xbase::WorkArea* a = xbase::area(alias);
    if (!a) return;
    dialogs::Dialog d;
    d.title = alias;
    std::vector<dialogs::Column> columns;
    for (int i = 0; i < a->field_count(); ++i) {
        const xbase::FieldDef& f = a->structure()[std::size_t(i)];
        dialogs::Column c;
        c.heading = f.name;
        c.width = std::max<int>(int(f.name.size()), std::min(f.length, 30));
        c.align = f.type == 'N' ? dialogs::Align::Right : dialogs::Align::Left;
        auto source = alias;
        c.text = [source, i](int) {
            xbase::WorkArea* w = xbase::area(source);
            return w && !w->eof() ? shown(*w, i) : std::string();
        };
        columns.push_back(std::move(c));
    }
    d.add(dialogs::browse(dialogs::grid(0, 0, 100, 20), std::make_shared<dialogs::WorkAreaSource>(alias),
                          std::move(columns)))
        .with_id("oBrowse");
    dialogs::read(d);
}

}  // namespace

bool DOPUNI_PODATKE_PROIZVODA() {
    xbase::SelectionGuard keep;
    const auto& s = session::session();
    xbase::WorkArea* cur = xbase::area(xbase::selected());
    if (!cur || cur->eof()) return false;
    const std::string number = cur->str("BRJ0_");

    struct Spec {
        std::string file, alias, busy;
        std::vector<docs::IndexFile> indexes;
    };
    const Spec specs[] = {
        {"YS_" + s.object.MAG + ".DBF", "RECEPTURA", "RECEPTURA", {}},
        {"CO_" + s.object.MAG + ".DBF", "OPISART", "NARUDŽBENICA OPIS ARTIKALA",
         {{"CO_" + s.object.MAG + ".NTX", "LINK_"}}},
        {"SP_ROBE_O.DBF", "ARTIKLI", "MAGACIN OPIS ARTIKALA", {{"SP_ROBE_O.NTX", "ROBS_"}}},
        {s.docs.Sta_dok, "oSTAVKE", "ARTIKLI IZ NARUDŽBENICE", {{s.docs.Sta_dokB, "BRJ0_"}}},
    };
    std::vector<docs::TableHandle> open;
    for (const Spec& sp : specs) {
        docs::Opened t = docs::open_table(sp.file, sp.alias, xbase::OpenMode::Shared, sp.indexes);
        if (!t) {
            open.clear();
            tolmir::EC_K();
            tolmir::S_NET(sp.busy);
            return false;
        }
        open.push_back(std::move(t.table));
    }
    xbase::WorkArea& recipes = *open[0];
    xbase::WorkArea& rows = *open[1];
    xbase::WorkArea& register_ = *open[2];
    xbase::WorkArea& items = *open[3];

    items.seek(xbase::Value(number), false);
    if (items.eof() || !docs::same_number(items.str("BRJ0_"), number)) {
        open.clear();
        tolmir::EC_K();
        tolmir::C__GRESKA("Dokument broj " + number + " nema stavke artikala");
        return false;
    }
    for (; !items.eof() && docs::same_number(items.str("BRJ0_"), number); items.skip()) {
        const std::string article = items.str("ROBS_");
        const std::string uuid = items.str("UUID_");
        const std::string link = items.str("LINK_");
        const std::string variant = items.str("DOBO_");

        // The recipe of the item's own product and variant.
        std::string mark, description;
        for (recipes.go_top(); !recipes.eof(); recipes.skip()) {
            if (recipes.deleted()) continue;
            if (text::trim(recipes.str("DOBS_")) == text::trim(article) &&
                text::trim(recipes.str("DOBO_")) == text::trim(variant)) {
                mark = recipes.str("DOBO_");
                description = recipes.str("KLON_");
                break;
            }
        }

        bool found = false;
        rows.seek(xbase::Value(link), false);
        for (; !rows.eof() && rows.str("LINK_") == link; rows.skip()) {
            if (rows.str("UUID_") == uuid) {
                found = true;
                break;
            }
        }
        if (found ? !rows.rlock() : !rows.append_blank()) continue;
        rows.put("UUID_", xbase::Value(uuid));
        rows.put("LINK_", xbase::Value(link));
        rows.put("ROBS_", xbase::Value(article));
        rows.put("BRJ0_", xbase::Value(number));
        rows.put("DOBO_", xbase::Value(mark));
        rows.put("KLON_", xbase::Value(description));
        if (text::is_blank(rows.str("OPIS_"))) {
            std::string copied;
            if (register_.seek(xbase::Value(article), false)) copied = register_.str("OPIS_");
            rows.put("OPIS_", xbase::Value(copied));
        }
        rows.unlock();
    }
    return true;
}

bool TEST_TREBOVANJE_NAPRAVI() {
    xbase::SelectionGuard keep;
    if (!docs::TREBOVANJE_NAPRAVI_OBRISI()) return false;
    std::string& name = docs::documents_state().Zsta_dok;
    name = "XT_" + session::session().object.MAG + "_T.DBF";
    if (!tables::data_file_exists(name)) {
        tolmir::C__GRESKA("Ne postoji fajl trebovanja " + name);
        return false;
    }
    docs::Opened t = docs::open_table(name, "TREBOVANJE", xbase::OpenMode::Exclusive);
    if (!t) {
        tolmir::S_NET("Oštećenje fajla trebovanja " + name);
        return false;
    }
    xbase::WorkArea& a = *t.table;
    const std::uint32_t count = a.reccount();
    const double sum = a.sum({"VRED_VPR_"})[0];
    char total[48];
    std::snprintf(total, sizeof total, "%.2f", sum);
    tolmir::STOP(std::to_string(count) + " " + total, 1);
    a.go_top();
    xbase::select(a.number());
    browse_selected("TREBOVANJE");
    return true;
}

}  // namespace orders
