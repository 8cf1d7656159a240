/*
 * Removes from a reservation list file the records of one order that no longer match an item of
 * that order. The items' LINK_ values are gathered first, then the list is scanned read-only, and
 * the file is opened exclusively just when that scan finds something to remove. The records found
 * are blanked, marked deleted and packed away. The order number comes from the caller or from the
 * record on which the oSPISAK area stands, so the run over all documents works by moving that
 * area.
 */
#include <filesystem>
#include <unordered_map>

#include "docs/requisitions/reservation_records.h"
#include "maker/tolmir.h"
#include "planning/planning_state.h"
#include "planning/reservation.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace planning {

namespace {

constexpr const char* kListAlias = "oSPISAK";

// The shared list is named by its bare name; a printout's copy by its path.
std::string list_path(const std::string& file) {
    // A name such as "x.dbf" is looked up through tables::data_path, while "tmp/x.dbf" has a
    // parent folder and is used as it stands.
    return std::filesystem::path(file).has_parent_path() ? file : tables::data_path(file);
}

}  // namespace

std::vector<std::string> order_item_links(xbase::WorkArea& items, const std::string& number) {
    std::vector<std::string> links;
    const std::string wanted = text::trim(number);
    if (wanted.empty()) return links;
    // The loop stops at the first record of another number, so the table must be open in BRJ0_
    // order; otherwise items further on would be missed and their reservations would count as
    // stale.
    items.seek(xbase::Value(number));
    for (; !items.eof() && text::trim(items.str("BRJ0_")) == wanted; items.skip()) {
        if (!items.deleted()) links.push_back(items.str("LINK_"));
    }
    return links;
}

std::vector<std::uint32_t> stale_reservations(xbase::WorkArea& list, const std::vector<std::string>& links,
                                              const TidyState& st) {
    std::unordered_map<std::string, const std::string*> by_identity;  // trimmed LINK_ -> the item's LINK_
    // The map points into links, which must outlive it. Of two links that trim to the same text,
    // emplace keeps the first.
    for (const std::string& l : links) by_identity.emplace(text::trim(l), &l);
    const std::string number = text::trim(st.number);
    std::vector<std::uint32_t> out;
    for (list.go_top(); !list.eof(); list.skip()) {
        if (list.deleted()) continue;
        const docs::ReservationRecord r = docs::reservation_record(list);
        if (r.number != number) continue;
        const auto item = by_identity.find(r.identity);
        // A record stays when a live item has its identity and is_product_record_of accepts the
        // pair. With no links at all, every product record of the order is stale.
        if (item != by_identity.end() && docs::is_product_record_of(r, *item->second, st.MAG)) continue;
        // On the shared list a material warehouse's records are another program's.
        const bool material = r.warehouse.empty() || docs::is_material_record_of(r, r.warehouse, st.MAG);
        if (st.scope == TidyScope::SharedList && material) continue;
        out.push_back(list.recno());
    }
    return out;
}

namespace {

// True means the list is in order, whether or not something had to be removed; false means that a
// table could not be opened or an xbase::Error was thrown.
bool tidy_file(const std::string& path, const std::string& number, TidyScope scope) {
    xbase::SelectionGuard keep;
    const session::Session& s = session::session();
    TidyState st{number, s.object.MAG, scope};
    try {
        std::vector<std::string> links;
        {
            xbase::UseResult items =
                open_data_table(s.docs.Sta_dok, "Sta_Dok", xbase::OpenMode::Shared, {s.docs.Sta_dokB});
            if (!items) return false;
            xbase::AreaHandle area = std::move(items.area);
            links = order_item_links(*area, number);
        }
        {
            xbase::UseOptions shared;
            shared.read_only = true;
            xbase::UseResult read = xbase::use(path, "LREZF", shared);
            if (!read) return false;
            xbase::AreaHandle area = std::move(read.area);
            // A list with nothing stale never needs the exclusive open. The block ends here so
            // that the reading handle is gone before the same file is opened again under the same
            // alias.
            if (stale_reservations(*area, links, st).empty()) return true;
        }
        xbase::UseOptions exclusive;
        exclusive.mode = xbase::OpenMode::Exclusive;
        xbase::UseResult opened = xbase::use(path, "LREZF", exclusive);
        if (!opened) return false;
        xbase::AreaHandle area = std::move(opened.area);
        // Read again: the file may have changed before it was ours alone.
        for (std::uint32_t recno : stale_reservations(*area, links, st)) {
            // The numbers were all collected before the first deletion and marking moves no
            // record, so they hold until the pack after the loop.
            area->go_to(recno);
            // Should the pack not come, a reader of marked records finds nothing reserved.
            docs::blank_reservation(*area);
            area->delete_record();
        }
        area->pack();
        area.close();
        return true;
    } catch (const xbase::Error&) {
        return false;
    }
}

// The number of the list's record (blank without an area or at its end).
std::string order_number(const xbase::WorkArea* order) {
    return order && !order->eof() ? order->str("BRJ0_") : std::string();
}

}  // namespace

bool UREDI_LISTU_REZERVACIJA(int /*mode*/, const std::string& file) {
    const bool shared = text::upper(std::filesystem::path(file).filename().string()) ==
                        text::upper(docs::kReservationsFile);
    return tidy_file(list_path(file), order_number(xbase::area(kListAlias)), shared ? TidyScope::SharedList : TidyScope::PrintCopy);
}

bool tidy_print_copy(const std::string& path, const std::string& order_number) {
    return tidy_file(path, order_number, TidyScope::PrintCopy);
}

void UREDI_LISTU_REZERVACIJA_SVIH_DOKUMENATA(dialogs::Window& window) {
    xbase::SelectionGuard keep;
    if (!tolmir::F_ND("UREĐENJE LISTE REZERVACIJA I PORUČIVANJA PROIZVODA",
                      "EDITING THE RESERVATION AND PRODUCT ORDERING LIST", "",
                      "* LISTE REZERVACIJA I PORUČIVANJA PROIZVODA *")) {
        return;
    }
    xbase::WorkArea* list = xbase::area(kListAlias);
    bool all = true;
    if (list) {
        const std::uint32_t total = list->reccount();
        tolmir::PROGRES1(int(total));
        std::uint32_t n = 0;
        for (list->go_top(); !list->eof(); list->skip()) {
            ++n;
            // The call stands left of && so that a failure on one row does not stop the following
            // rows from being tidied. Each call reads its order number from the row this loop
            // stands on.
            all = UREDI_LISTU_REZERVACIJA(0, docs::kReservationsFile) && all;
            tolmir::PROGRES2(std::to_string(total) + "|" + std::to_string(n));
        }
        tolmir::PROGRES3();
        list->go_top();
    }
    window.refresh();
    if (all) {
        tolmir::C_PORUKA("LISTE REZERVACIJA I PORUČIVANJA SU UREĐENE", "OK");
    } else {
        tolmir::C_GRESKA("LISTE REZERVACIJA I PORUČIVANJA NISU UREĐENE - PONOVITI OPERACIJU", "STOP");
    }
    dialogs::ui().drop_typeahead();
}

}  // namespace planning
