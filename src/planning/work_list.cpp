#include "planning/work_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "articles/article_prices.h"
#include "docs/base/numbering_lock.h"
#include "docs/requisitions/requisition_common.h"
#include "docs/requisitions/reservation_limit.h"
#include "docs/requisitions/reservation_records.h"
#include "maker/tolmir.h"
#include "ops/journal.h"
#include "planning/planning_state.h"
#include "planning/reservation.h"
#include "platform/dialogs/guard.h"
#include "platform/text/codepage.h"
#include "platform/text/lines.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace planning {

namespace {

constexpr const char* kCr = "\r";
constexpr const char* kNetReservations = "5.REZERVISANO";
constexpr const char* kNotBuilt = "RADNA LISTA PROIZVODA NIJE ISPRAVNA";
constexpr const char* kTitle = "RADNA LISTA PROIZVODA";

// What the build takes of an article of the article list.
struct Article {
    std::string link;     // VEZA_
    std::string catalog;  // DOBK_
    double stock = 0;     // ZALI_
};

// An article code as the tables store it (Windows-1250), trimmed: the code
// page maps bytes to characters one to one, so codes compare as their texts
// do, and the pass over the article list converts nothing.
std::string stored_code(const xbase::WorkArea& a, int field) {
    if (a.structure()[std::size_t(field)].type != 'C') return text::to_cp1250(text::trim(a.get(field).text()));
    const std::string_view raw = a.raw(field);
    std::size_t b = 0, e = raw.size();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (b < e && blank(raw[b])) ++b;
    while (e > b && blank(raw[e - 1])) --e;
    return std::string(raw.substr(b, e - b));
}

int field_of(const xbase::WorkArea& a, std::string_view name) {
    const int i = a.field_index(name);
    if (i < 0) throw xbase::Error(a.path(), "no field named " + std::string(name));
    return i;
}

// The articles of the list's items (codes as stored_code gives them), read in
// one pass over the article list; the first record of a code counts.
std::unordered_map<std::string, Article> read_articles(xbase::WorkArea& articles,
                                                       const std::unordered_set<std::string>& wanted) {
    std::unordered_map<std::string, Article> out;
    if (wanted.empty()) return out;
    const int robs = field_of(articles, "ROBS_");
    for (articles.go_top(); !articles.eof(); articles.skip()) {
        std::string code = stored_code(articles, robs);
        if (!wanted.count(code) || out.count(code)) continue;
        out.emplace(std::move(code), Article{articles.str("VEZA_"), articles.str("DOBK_"), articles.num("ZALI_")});
        if (out.size() == wanted.size()) break;
    }
    return out;
}

// The issuer fields of the order's special-data record; blank when it has none.
struct Issuer {
    std::string KOPRAVI_, OBJ1_, NAZ1_;
};

Issuer read_issuer(xbase::WorkArea& special, const std::string& identity) {
    const bool found = special.locate([&identity](xbase::WorkArea& a) { return a.str("UUID_") == identity; });
    if (!found) return {};
    return Issuer{special.str("KOPRAVI_"), special.str("OBJ1_"), special.str("NAZ1_")};
}

// The descriptive fields every build writes into an item's reservation record.
void refresh_record(xbase::WorkArea& rez, xbase::WorkArea& item, const std::string& mag, const Article* article,
                    const Issuer& issuer, const std::string& user) {
    rez.put("MAGS_", mag);
    rez.put("UUID_", item.str("LINK_"));
    rez.put("ROBS_", item.str("ROBS_"));
    rez.put("ROBN_", item.str("ROBN_"));
    rez.put("MERA_", item.str("MERA_"));
    rez.put("CENA_", item.num("CENA_VPR_"));
    rez.put("BCOD_", item.str("BCOD_"));
    rez.put("DOBO_", item.str("DOBO_"));
    rez.put("KLON_", item.str("KLON_"));
    rez.put("VEZA_", article ? article->link : std::string());
    rez.put("KBRO_", article ? article->catalog : std::string());
    rez.put("KOPRAVI_", issuer.KOPRAVI_);
    rez.put("OBJ1_", issuer.OBJ1_);
    rez.put("NAZ1_", issuer.NAZ1_);
    rez.put("LIC1_", user);
}

// Stores a quantity into a two-decimal field of the list and gives back what was stored.
double store(xbase::WorkArea& list, const char* field, double value) {
    list.put(field, articles::R2(value));
    return list.num(field);
}

}  // namespace

std::string work_list_file() { return tolmir::TMP("ListP1", "DBF"); }

WorkListOutcome fill_work_list(const WorkListTables& t, const WorkListState& st, const docs::NumberingLock* held) {
    WorkListOutcome outcome;
    xbase::WorkArea& list = t.list;
    xbase::WorkArea& rez = t.reservations;

    list.go_top();
    const std::string number = list.str("BRJ0_");
    const xbase::Date date = list.date("DAT0_");
    const std::string identity = list.str("UUID_");
    const Issuer issuer = read_issuer(t.special, identity);

    const int robs = field_of(list, "ROBS_");
    std::unordered_set<std::string> codes;
    // The list keeps only what these items ask of it.
    docs::ReservationIndex::Query wanted{st.MAG, {}, {}};
    for (list.go_top(); !list.eof(); list.skip()) {
        codes.insert(stored_code(list, robs));
        wanted.articles.push_back(list.str("ROBS_"));
        wanted.items.push_back(list.str("LINK_"));
    }
    const std::unordered_map<std::string, Article> articles = read_articles(t.articles, codes);
    // "Has the item a record? else append one" and the figures under the list's
    // check lock, which acceptances take too: no item gets two records and no
    // figure mixes the list before and after another's acceptance. Without it
    // the figures are computed all the same and nothing is appended.
    std::optional<docs::NumberingLock> taken;
    if (!held) taken.emplace(rez);
    const bool locked = held ? held->held() : taken->held();
    docs::ReservationIndex reserved = docs::ReservationIndex::read(rez, st.MAG, wanted);

    // Per article: what the items before in this build hold less what their records said.
    std::unordered_map<std::string, double> held_before;
    std::unordered_set<std::string> named;
    auto busy = [&](xbase::WorkArea& item) {
        outcome.refreshed = false;
        std::string name = text::trim(item.str("ROBS_")) + " " + text::trim(item.str("ROBN_"));
        if (named.insert(name).second) outcome.busy_items.push_back(std::move(name));
    };

    for (list.go_top(); !list.eof(); list.skip()) {
        const std::string code = text::trim(list.str("ROBS_"));
        const std::string link = list.str("LINK_");
        const auto art = articles.find(stored_code(list, robs));
        const Article* article = art == articles.end() ? nullptr : &art->second;
        const double stock = store(list, "RABD_", article ? article->stock : 0.0);

        // The item's reservation record: refreshed, or made with zero
        // quantities; held locked until its figure is settled below.
        std::optional<std::uint32_t> kept;
        if (!text::is_blank(link)) {
            const std::optional<std::uint32_t> recno = reserved.product_record(link);
            if (!recno) {
                if (locked && rez.append_blank()) {
                    rez.put("BRJ0_", number);
                    rez.put("DAT0_", date);
                    rez.put("KOLI_", 0.0);
                    rez.put("KOLP_", 0.0);
                    // A blank logical reads as neither; a new record is not accepted.
                    rez.put("FLAG_", false);
                    rez.put("DATETIME_", st.datetime);
                    refresh_record(rez, list, st.MAG, article, issuer, st.user);
                    // The record as it is written: nothing to read back.
                    const docs::ReservationRecord made = docs::reservation_record(rez);
                    reserved.changed(rez.recno(), std::nullopt, made);
                    kept = rez.recno();
                } else {
                    busy(list);
                }
            } else {
                rez.go_to(*recno);
                if (rez.rlock()) {
                    const docs::ReservationRecord before = docs::reservation_record(rez);
                    refresh_record(rez, list, st.MAG, article, issuer, st.user);
                    const docs::ReservationRecord after = docs::reservation_record(rez);
                    reserved.changed(*recno, before, after);
                    kept = *recno;
                } else {
                    busy(list);
                }
            }
        }

        // What the shared list holds for the item is its reservation: the
        // item's own figure is only what its last acceptance wrote there.
        const double own = text::is_blank(link) ? 0.0 : reserved.product_quantity(link);
        double& before = held_before[code];
        const double others = store(list, "RUCD_", reserved.reserved(st.MAG, code) - own + before);
        const double free = store(list, "PPZD_", stock - others);
        const double ordered = list.num("KOLI_");
        const double allowed = std::max(0.0, std::min({own, free, ordered}));
        const double mine = store(list, "PPUD_", allowed);
        if (mine != articles::R2(own)) outcome.corrections.push_back(mine);
        if (mine == 0 && list.str("TARI_") == "R") list.put("TARI_", std::string(" "));
        store(list, "INTD_", std::max(0.0, free - mine));
        store(list, "EXTD_", ordered - mine);
        // A correction is written into the shared list under the check lock,
        // so that everyone counts it; a record held elsewhere keeps its figure.
        double recorded = own;
        if (kept && locked && mine != own) {
            rez.go_to(*kept);
            const docs::ReservationRecord was = docs::reservation_record(rez);
            rez.put("KOLI_", mine);
            rez.put("KOLP_", ordered - mine);
            if (mine == 0) rez.put("FLAG_", false);
            const docs::ReservationRecord now = docs::reservation_record(rez);
            reserved.changed(*kept, was, now);
            recorded = now.quantity;
        } else if (mine != own) {
            busy(list);  // the correction is the work list's alone: told with the busy records
        }
        if (kept) rez.unlock();
        before += mine - recorded;
    }
    rez.commit();
    // The list is the user's temporary table: its writes need not be forced
    // to disk (the closing writes them; a crash leaves a temporary folder
    // that the next start empties).
    list.unlock();
    return outcome;
}

std::vector<xbase::TableSpec> work_list_tables(const std::string& list, const std::string& MAG) {
    const auto shared = [](const std::string& name, const char* alias, const char* caption,
                           const std::vector<docs::IndexFile>& indexes = {}) {
        return docs::data_table(name, alias, xbase::OpenMode::Shared, indexes, caption);
    };
    return {
        xbase::TableSpec{list, kWorkListAlias, xbase::OpenMode::Exclusive, {}, "1.STAVKE ARTIKALA"},
        shared("OS_" + MAG + ".DBF", "REGK", "2.REGISTAR ARTIKALA"),
        shared("CO_" + MAG + ".DBF", "OPIS", "3.OPIS ARTIKALA", {{"CO_" + MAG + ".NTX", ""}}),
        shared("CC_" + MAG + ".DBF", "DOD", "4.NARUČIOC"),
        shared(docs::kReservationsFile, "REZERVE", kNetReservations),
    };
}

ops::Outcome fill_work_list(xbase::TableSet& tables, const WorkListState& st, WorkListOutcome& report,
                            const docs::NumberingLock* held) {
    try {
        WorkListOutcome filled = fill_work_list(
            {tables[kWorkList], tables[kArticleList], tables[kSpecialData], tables[kReservationList]}, st, held);
        tables.close();
        report = std::move(filled);
    } catch (const xbase::Error& e) {
        return ops::Outcome::failed(std::string(kNotBuilt) + ";" + dialogs::failure_text(e), kTitle);
    }
    return ops::Outcome::done();
}

namespace {

// The order's items into a new table at side, in file order.
ops::Outcome copy_items(const ops::OrderRef& order, const std::string& items, const std::string& side) {
    xbase::SetResult opened = xbase::open_set(
        {xbase::TableSpec{tables::data_path(items), "oSTAVKE", xbase::OpenMode::Shared, {}, "1.STAVKE DOKUMENTA"}});
    if (!opened) return ops::Outcome::of(opened);
    // Items blanked by deletion carry no identity and belong to no order. The
    // identity is compared as stored (the code page maps bytes one to one), so
    // the walk over every order's items converts nothing; one without a
    // Windows-1250 form is no item's.
    xbase::WorkArea& all = opened.set[0];
    const int uuid = field_of(all, "UUID_");
    const text::EncodeResult stored = text::to_cp1250_checked(order.UUID_);
    const bool any = !text::is_blank(order.UUID_) && stored.replaced == 0;
    const bool plain = all.structure()[std::size_t(uuid)].type == 'C';
    xbase::Scope of_order;
    of_order.where([&](xbase::WorkArea& a) {
        // A row a repair took back stays as a deleted record: it is no item.
        if (!any || a.deleted()) return false;
        return plain ? a.raw(uuid) == stored.bytes : a.str("UUID_") == order.UUID_;
    });
    xbase::copy_to(all, side, {}, of_order);
    opened.set.close();
    return ops::Outcome::done();
}

ops::Outcome build_in_side_file(const ops::OrderRef& order, const WorkListRun& run, WorkListOutcome& report) {
    xbase::TableSpec list_of_reservations = work_list_tables(run.side, run.state.MAG)[kReservationList];
    list_of_reservations.alias = "REZCHECK";  // the build's own open of it is REZERVE
    xbase::SetResult shared = xbase::open_set({list_of_reservations});
    if (!shared) return ops::Outcome::of(shared);
    // The acceptances' check lock from before the items are read: an
    // acceptance a crash left half stored is settled under it first (its note
    // shown once it is let go), and none changes the items or the shared list
    // while the figures are made.
    const docs::NumberingLock check(shared.set[0]);
    if (ops::Outcome copied = copy_items(order, run.items, run.side); !copied.ok()) return copied;
    xbase::SetResult opened = xbase::open_set(work_list_tables(run.side, run.state.MAG));
    if (!opened) return ops::Outcome::of(opened);
    return fill_work_list(opened.set, run.state, report, &check);
}

}  // namespace

ops::Outcome build_work_list(const ops::OrderRef& order, const WorkListRun& run, WorkListOutcome& report) {
    std::error_code ec;
    std::filesystem::remove(run.list, ec);  // a failed build leaves no list of another order behind
    ops::Outcome built = ops::Outcome::done();
    try {
        built = build_in_side_file(order, run, report);
    } catch (const xbase::Error& e) {
        built = ops::Outcome::failed(std::string(kNotBuilt) + ";" + dialogs::failure_text(e), kTitle);
    }
    if (built.ok()) {
        std::filesystem::rename(run.side, run.list, ec);
        if (!ec) return built;
        built = ops::Outcome::failed(std::string(kNotBuilt) + ";" + run.list, kTitle);
    }
    std::filesystem::remove(run.side, ec);
    return built;
}

bool RADNA_LISTA_PROIZVODA__() {
    WaitNotice wait("RADNA LISTA PROIZVODA");
    const session::Session& s = session::session();
    const WorkListRun run{s.docs.Sta_dok, work_list_file(), tolmir::GDE_TMP("lp") + ".DBF",
                          {s.object.MAG, text::trim(tolmir::USER_NAME()), today_text() + " " + time_text()}};
    WorkListOutcome told;
    const ops::Outcome built = build_work_list(ops::OrderRef::selected().value_or(ops::OrderRef{}), run, told);
    tolmir::EC_K();
    // Boxes come after every table is closed and every lock released.
    for (double corrected : told.corrections) docs::tell_reservation_corrected(corrected);
    if (!ops::show(built)) return false;
    // A record locked elsewhere (or not appended) keeps its descriptive
    // fields; the list has the item's figures all the same.
    if (!told.busy_items.empty()) {
        std::string named = kNetReservations;
        for (std::size_t i = 0; i < told.busy_items.size(); ++i) named += (i ? ", " : ": ") + told.busy_items[i];
        tolmir::S_NET(named);
    }
    return true;
}

namespace {

const char* const kQuestion[] = {
    "R A D N A  L I S T A  P R O I Z V O D A",
    "Kada su u SPISAK NARUDŽBENICA u narudžbenicu br.xxxx",
    "upisani svi naručeni proizvodi tada:",
    "Ova operacija vrši kontrolu stanja zaliha proizvoda,",
    "rezervisanih količina na zalihama i nerezervisanih ili",
    "dostupnih količina na zalihama, a zatim i nedostajućih",
    "količina proizvoda za popunjavanje narudžbine br.xxxx",
    "dobijene od kupca.",
    "RADNA LISTA PROIZVODA formira se uvek samo za jednu",
    "izabranu narudžbenicu proizvoda i važi sve dok se ne",
    "formira ponovo za tu ili neku drugu narudžbenicu.",
    "",
    "W O R K  L I S T  O F  P R O D U C T S",
    "When all ordered products are entered in the",
    "ORDER ORDERS LIST in order no. xxxx then:",
    "This operation checks the product inventory status,",
    "reserved quantities in stock and unreserved or",
    "available quantities in stock, and then the missing",
    "quantities of products to fill order no. xxxx",
    "received from the customer.",
    "A PRODUCT WORK LIST is always created for only one",
    "selected product order and is valid until it is",
    "created again for that or another order.",
};

std::string joined_lines(const std::vector<std::string>& lines, const std::string& after_each) {
    std::string out;
    for (const std::string& l : lines) out += l + after_each;
    return out;
}

}  // namespace

std::optional<bool> RADNA_LISTA_PROIZVODA(std::optional<int> n) {
    xbase::SelectionGuard keep;
    const bool talk = n && *n == 1;
    if (talk) {
        if (!tolmir::C__NEDA(text::crlf_lines(kQuestion), "RADNA LISTA PROIZVODA - WORK LIST OF PRODUCTS", 0, "8.Consolas")) {
            return std::nullopt;
        }
    }
    const int entry = xbase::selected();
    const bool built = RADNA_LISTA_PROIZVODA__();
    xbase::select(entry);
    if (talk) {
        const std::string title = "RADNA LISTA PROIZVODA - PRODUCT WORK LIST";
        if (!built) {
            tolmir::C_GRESKA(joined_lines({"ERROR", " ", "RADNA LISTA PROIZVODA NIJE ISPRAVNA",
                                           "PONOVITI OPERACIJU PRAVLJENJA LISTE", " ", "PRODUCT WORK LIST IS NOT CORRECT",
                                           "REPEAT LIST CREATION OPERATION"},
                                          kCr),
                             title);
            return false;
        }
        tolmir::C_PORUKA(joined_lines({"OK", " ", "RADNA LISTA PROIZVODA JE FORMIRANA", "PRODUCT WORK LIST HAS BEEN FORMED"},
                                      kCr),
                         title);
    }
    return built;
}

bool POSTOJI_RADNA_LISTA_PROIZVODA(std::optional<int> n) {
    xbase::SelectionGuard keep;
    xbase::WorkArea* order = xbase::area(xbase::selected());
    const bool on_order = order && !order->eof();
    const std::string number = on_order ? text::trim(order->str("BRJ0_")) : std::string();
    const std::string identity = on_order ? order->str("UUID_") : std::string();
    const std::string file = work_list_file();
    planning_state().RADNA_LISTA_PROIZVODA = file;

    const std::vector<std::string> lines =
        n && *n == 1
            ? std::vector<std::string>{"E R R O R", " ", "NE POSTOJI RADNA LISTA PROIZVODA",
                                       "za narudžbenicu broj " + number, "Prvo napraviti listu iz operacije:",
                                       "     [ Radna Lista Proizvoda ]", " ", "THERE IS NO PRODUCT WORKLIST",
                                       "for purchase order number " + number, "First create a list from operation:",
                                       "     [ Work List of Products ]", " "}
            : std::vector<std::string>{"E R R O R", " ", "RADNA LISTA PROIZVODA JE PRAZNA",
                                       "Oštećeni podaci ili nema podataka", "u narudžbenici broj " + number, " ",
                                       "PRODUCT WORK LIST IS EMPTY", "Corrupt data or no data",
                                       "in the order number " + number, " "};
    const std::string failure = text::join_crlf(lines);

    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        tolmir::C_GRESKA(failure, "* ERROR *");
        return false;
    }
    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    bool belongs = false;
    try {
        xbase::UseResult opened = xbase::use(file, kWorkListAlias, exclusive);
        if (!opened) {
            tolmir::S_NET("RADNA LISTA PROIZVODA;PRODUCT WORKLIST");
            return false;
        }
        xbase::AreaHandle list = std::move(opened.area);
        list->go_top();
        belongs = !list->eof() && !text::is_blank(identity) && list->str("UUID_") == identity;
    } catch (const xbase::Error&) {
        belongs = false;  // a damaged list is no list of this order
    }
    if (!belongs) {
        tolmir::C_GRESKA(failure, "*** ERROR ***");
        return false;
    }
    return true;
}

bool with_work_list(const std::function<void()>& fn) {
    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    xbase::UseResult opened;
    try {
        opened = xbase::use(planning_state().RADNA_LISTA_PROIZVODA, kWorkListAlias, exclusive);
    } catch (const xbase::Error&) {
        opened = {};
    }
    if (!opened) {
        tolmir::S_NET("RADNA LISTA PROIZVODA;PRODUCT WORKLIST");
        return false;
    }
    xbase::AreaHandle list = std::move(opened.area);
    list->go_top();
    fn();
    list.reset();
    return true;
}

}  // namespace planning
