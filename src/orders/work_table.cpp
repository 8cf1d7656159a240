#include "orders/work_table.h"

#include <string>
#include <utility>
#include <vector>

#include "maker/tolmir.h"
#include "orders/item_common.h"
#include "orders/item_lines.h"
#include "orders/list_alias.h"
#include "orders/pricing.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace orders {
namespace {

xbase::UseResult open_items(const DocumentContext& doc, const std::vector<std::string>& indexes) {
    xbase::UseOptions o;
    o.mode = xbase::OpenMode::Shared;
    for (const std::string& i : indexes) o.indexes.push_back(tables::data_path(i));
    return xbase::use(tables::data_path(doc.Sta_dok), kItemsAlias, o);
}

// A work table left open by a write-back that failed is given up. That table
// was kept for the session under its alias, which is its only handle.
void drop_stale_work_table() {
    if (xbase::area(kWorkAlias)) {
        try {
            xbase::close_area(kWorkAlias);
        } catch (const xbase::Error&) {
        }
    }
}

// Field positions of the target for each field of the source, by name.
std::vector<int> field_map(const xbase::WorkArea& from, const xbase::WorkArea& to) {
    std::vector<int> map;
    for (int i = 0; i < from.field_count(); ++i) map.push_back(to.field_index(from.structure()[std::size_t(i)].name));
    return map;
}

// Copies the current record of from into the current record of to, field by field.
void copy_row(const xbase::WorkArea& from, xbase::WorkArea& to, const std::vector<int>& map) {
    for (int i = 0; i < from.field_count(); ++i) {
        const int j = map[std::size_t(i)];
        if (j < 0) continue;
        if (from.structure()[std::size_t(i)].length == to.structure()[std::size_t(j)].length &&
            from.structure()[std::size_t(i)].type == to.structure()[std::size_t(j)].type &&
            from.structure()[std::size_t(i)].decimals == to.structure()[std::size_t(j)].decimals) {
            to.put_raw(j, from.raw(i));
        } else {
            to.put(j, from.get(i));
        }
    }
}

}  // namespace

xbase::AreaHandle make_work_copy(const xbase::WorkArea& list, const DocumentContext& doc, session::FormState& form) {
    // Opening selects the area opened; the caller's selection is put back.
    xbase::SelectionGuard guard;
    drop_stale_work_table();
    const std::string number = list.str("BRJ0_");

    xbase::UseResult items;
    try {
        items = open_items(doc, {doc.Sta_dokB});
    } catch (const xbase::Error& e) {
        tolmir::C_GRESKA(e.what(), "STOP");
        return {};
    }
    if (!items) {
        tolmir::S_NET("Spisak dokumenata");
        return {};
    }
    try {
        form.RADNA = tolmir::GDE_TMP("rr");
        xbase::copy_structure(*items.area, form.RADNA);
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        xbase::UseResult work = xbase::use(form.RADNA, kWorkAlias, o);
        if (!work) {
            tolmir::C__GRESKA("Radna tabela nije otvorena;" + form.RADNA + ";" + work.reason, "STOP");
            return {};
        }
        xbase::WorkArea& w = *work.area;
        xbase::WorkArea& r = *items.area;
        const std::vector<int> map = field_map(r, w);
        if (r.seek(xbase::Value(number), false)) {
            while (!r.eof() && r.str("BRJ0_") == number) {
                w.append_blank();
                copy_row(r, w, map);
                r.skip();
            }
        }
        if (w.reccount() == 0) open_new_line(w, list);
        w.go_top();
        return std::move(work.area);
    } catch (const xbase::Error& e) {
        // A work table half made has been closed by its handle.
        tolmir::C_GRESKA(e.what(), "STOP");
        return {};
    }
}

bool D_ODLEPI() {
    const xbase::WorkArea* list = xbase::area(kListAlias);
    if (!list) {
        drop_stale_work_table();
        return false;
    }
    xbase::AreaHandle work = make_work_copy(*list, document_context(session::session()), session::session());
    if (!work) return false;
    // The form's routines find the work table by its alias until D_ZALEPI closes it.
    work.keep();
    return true;
}

bool write_back(xbase::WorkArea& work, const DocumentContext& doc) {
    // Opening selects the area opened; the caller's selection is put back.
    xbase::SelectionGuard guard;

    xbase::UseResult items;
    try {
        items = open_items(doc, {doc.Sta_dokB, doc.Sta_dokL});
    } catch (const xbase::Error& e) {
        tolmir::C_GRESKA(e.what(), "STOP");
        return false;
    }
    if (!items) {
        tolmir::S_NET("Stavke dokumenata");
        return false;
    }
    xbase::WorkArea& r = *items.area;
    r.set_order(2);  // by item identity
    const std::vector<int> map = field_map(work, r);
    int failed = 0;
    tolmir::EC_P("Upis u Databazu");
    work.go_top();
    while (!work.eof()) {
        try {
            std::string link = work.str("LINK_");
            if (text::is_blank(link)) {
                // A row without an identity would meet a blanked row of the table.
                link = os::new_uuid();
                work.put("LINK_", link);
            }
            if (r.seek(xbase::Value(link), false)) {
                if (r.rlock()) {
                    copy_row(work, r, map);
                    r.unlock();
                } else {
                    ++failed;
                }
            } else if (r.append_blank()) {
                copy_row(work, r, map);
                r.unlock();
            } else {
                ++failed;
            }
        } catch (const xbase::Error&) {
            ++failed;
            try {
                r.unlock();
            } catch (const xbase::Error&) {
            }
        }
        work.skip();
    }
    try {
        r.commit();
    } catch (const xbase::Error&) {
        ++failed;
    }
    tolmir::EC_K("Upis u Databazu");
    if (failed > 0) {
        // The work table keeps every row, so the write-back can be run again.
        work.go_top();
        tolmir::C__GRESKA("S T O P;Upis Liste artikala u dokument nije uspeo;Nije uspešno upisano artikala = " +
                              std::to_string(failed) +
                              ";Morate ponovo korigovati Listu artikala;sa ponavljanjem upisa nedostajućih artikala;",
                          "STOP");
        return false;
    }
    xbase::close_area(work);
    return true;
}

bool D_ZALEPI() {
    xbase::WorkArea* work = xbase::area(kWorkAlias);
    return work && write_back(*work, document_context(session::session()));
}

OrderTotals sum_totals(xbase::WorkArea& items, const DocumentContext& doc,
                       const std::function<bool(const xbase::WorkArea&)>& belongs) {
    OrderTotals t;
    const std::string type = text::trim(doc.OTIP);
    const bool sums = doc.REFERAT == "NARUDZBENICA KUPCA" && !type.empty() &&
                      std::string("P1,P2,P3,P4,P5").find(type) != std::string::npos;
    items.go_top();
    for (; sums && !items.eof(); items.skip()) {
        if (belongs && !belongs(items)) continue;
        t.ZBIR_ += items.num("VRED_VPR_");
        t.DKUP_ += items.num("VRED_MPR_");
        const double jOSN = items.num("VRED_MPR_") - items.num("RABD_") + items.num("VRED_FAK_") + items.num("VRED_NAB_");
        const double jPDV = R2(jOSN * (items.num("PPUP_") / 100));
        t.PDV1_ += jOSN + jPDV;
        t.PDV2_ += items.num("VRED_FBR_");
    }
    items.go_top();
    return t;
}

void complete_order(xbase::WorkArea& list, xbase::WorkArea& work, const DocumentContext& doc) {
    auto blank = [&](const char* f) { return text::is_blank(list.str(f)); };
    if (blank("BRJ0_")) list.put("BRJ0_", "PONISTENO");
    if (empty_date(list.date("DAT0_"))) list.put("DAT0_", today());
    if (blank("BRJ1_")) list.put("BRJ1_", "*");
    if (empty_date(list.date("DAT1_"))) list.put("DAT1_", list.date("DAT0_"));
    if (empty_date(list.date("VAL1_"))) list.put("VAL1_", list.date("DAT0_"));
    if (blank("DOBS_")) list.put("DOBS_", "0000");
    if (blank("MAGS_")) list.put("MAGS_", "00");

    const OrderTotals t = sum_totals(work, doc);
    list.put("ZBIR_", t.ZBIR_);
    list.put("DKUP_", t.DKUP_);
    list.put("PDV1_", t.PDV1_);
    list.put("PDV2_", t.PDV2_);
    list.commit();
    work.commit();
}

void D_SRAVNI() {
    xbase::WorkArea* list = xbase::area(kListAlias);
    xbase::WorkArea* work = xbase::area(kWorkAlias);
    if (!list || !work) return;
    complete_order(*list, *work, document_context(session::session()));
    xbase::commit_all();
}

}  // namespace orders
