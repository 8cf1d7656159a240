#include "planning/work_list.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "articles/article_prices.h"
#include "docs/numbering_lock.h"
#include "docs/reservation_records.h"
#include "maker/tolmir.h"
#include "planning/planning_state.h"
#include "platform/text/lines.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "session/session.h"

namespace planning {

namespace {

constexpr const char* kCr = "\r";
constexpr const char* kNetReservations = "5.REZERVISANO";

// What the build takes of an article of the article list.
struct Article {
    std::string link;     // VEZA_
    std::string catalog;  // DOBK_
    double stock = 0;     // ZALI_
};

// The articles of the list's items, read in one pass over the article list;
// the first record of a code counts.
std::unordered_map<std::string, Article> read_articles(xbase::WorkArea& articles,
                                                       const std::unordered_set<std::string>& wanted) {
    std::unordered_map<std::string, Article> out;
    if (wanted.empty()) return out;
    const int robs = articles.field_index("ROBS_");
    for (articles.go_top(); !articles.eof(); articles.skip()) {
        std::string code = text::trim(articles.get(robs).text());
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

// A quantity as the correction box shows it.
std::string number_text(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Stores a quantity into a two-decimal field of the list and gives back what was stored.
double store(xbase::WorkArea& list, const char* field, double value) {
    list.put(field, articles::R2(value));
    return list.num(field);
}

}  // namespace

std::string work_list_file() { return tolmir::TMP("ListP1", "DBF"); }

WorkListOutcome fill_work_list(const WorkListTables& t, const WorkListState& st) {
    WorkListOutcome outcome;
    xbase::WorkArea& list = t.list;
    xbase::WorkArea& rez = t.reservations;

    list.go_top();
    const std::string number = list.str("BRJ0_");
    const xbase::Date date = list.date("DAT0_");
    const std::string identity = list.str("UUID_");
    const Issuer issuer = read_issuer(t.special, identity);

    std::unordered_set<std::string> codes;
    for (list.go_top(); !list.eof(); list.skip()) codes.insert(text::trim(list.str("ROBS_")));
    const std::unordered_map<std::string, Article> articles = read_articles(t.articles, codes);
    // "Has the item a record? else append one" and the figures under the list's
    // check lock, which acceptances take too: no item gets two records and no
    // figure mixes the list before and after another's acceptance. Without it
    // the figures are computed all the same and nothing is appended.
    const docs::NumberingLock check(rez);
    docs::ReservationIndex reserved = docs::ReservationIndex::read(rez, st.MAG);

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
        const auto art = articles.find(code);
        const Article* article = art == articles.end() ? nullptr : &art->second;
        const double stock = store(list, "RABD_", article ? article->stock : 0.0);

        // The item's reservation record: refreshed, or made with zero quantities.
        if (!text::is_blank(link)) {
            const std::optional<std::uint32_t> recno = reserved.product_record(link);
            if (!recno) {
                if (check.held() && rez.append_blank()) {
                    rez.put("BRJ0_", number);
                    rez.put("DAT0_", date);
                    rez.put("KOLI_", 0.0);
                    rez.put("KOLP_", 0.0);
                    // A blank logical reads as neither; a new record is not accepted.
                    rez.put("FLAG_", false);
                    rez.put("DATETIME_", st.datetime);
                    refresh_record(rez, list, st.MAG, article, issuer, st.user);
                    const std::uint32_t added = rez.recno();
                    rez.unlock();
                    rez.go_to(added);
                    reserved.changed(added, std::nullopt, docs::reservation_record(rez));
                } else {
                    busy(list);
                }
            } else {
                rez.go_to(*recno);
                if (rez.rlock()) {
                    const docs::ReservationRecord before = docs::reservation_record(rez);
                    refresh_record(rez, list, st.MAG, article, issuer, st.user);
                    rez.unlock();
                    rez.go_to(*recno);
                    reserved.changed(*recno, before, docs::reservation_record(rez));
                } else {
                    busy(list);
                }
            }
        }

        const double own = text::is_blank(link) ? 0.0 : reserved.product_quantity(link);
        double& before = held_before[code];
        const double others = store(list, "RUCD_", reserved.reserved(st.MAG, code) - own + before);
        const double free = store(list, "PPZD_", stock - others);
        const double ordered = list.num("KOLI_");
        const double asked = list.num("PPUD_");
        const double allowed = std::max(0.0, std::min({asked, free, ordered}));
        const double mine = store(list, "PPUD_", allowed);
        if (mine != articles::R2(asked)) outcome.corrections.push_back(mine);
        store(list, "INTD_", std::max(0.0, free - mine));
        store(list, "EXTD_", ordered - mine);
        before += mine - own;
    }
    rez.commit();
    list.commit();
    return outcome;
}

bool RADNA_LISTA_PROIZVODA__() {
    xbase::SelectionGuard keep;
    WaitNotice wait("RADNA LISTA PROIZVODA");
    const session::Session& s = session::session();
    xbase::WorkArea* order = xbase::area(xbase::selected());
    const std::string identity = order && !order->eof() ? order->str("UUID_") : std::string();

    const std::string target = work_list_file();
    const std::string side = tolmir::GDE_TMP("lp") + ".DBF";
    std::error_code ec;
    std::filesystem::remove(target, ec);  // a failed build leaves no list of another order behind

    auto failed_open = [&side](const char* what) {
        std::error_code e;
        std::filesystem::remove(side, e);
        tolmir::EC_K();
        tolmir::S_NET(what);
        return false;
    };

    try {
        {
            xbase::UseResult items = open_data_table(s.Sta_dok, "oSTAVKE", xbase::OpenMode::Shared);
            if (!items) return failed_open("1.STAVKE DOKUMENTA");
            xbase::AreaHandle close_items = std::move(items.area);
            // Items blanked by deletion carry no identity and belong to no order.
            xbase::Scope of_order;
            of_order.where([&identity](xbase::WorkArea& a) {
                return !text::is_blank(identity) && a.str("UUID_") == identity;
            });
            xbase::copy_to(*close_items, side, {}, of_order);
        }

        xbase::UseOptions exclusive;
        exclusive.mode = xbase::OpenMode::Exclusive;
        xbase::UseResult opened = xbase::use(side, kWorkListAlias, exclusive);
        if (!opened) return failed_open("1.STAVKE ARTIKALA");
        xbase::AreaHandle list = std::move(opened.area);
        xbase::UseResult regk = open_data_table("OS_" + s.MAG + ".DBF", "REGK", xbase::OpenMode::Shared);
        if (!regk) {
            list.reset();
            return failed_open("2.REGISTAR ARTIKALA");
        }
        xbase::AreaHandle articles = std::move(regk.area);
        xbase::UseResult opis = open_data_table("CO_" + s.MAG + ".DBF", "OPIS", xbase::OpenMode::Shared,
                                                      {"CO_" + s.MAG + ".NTX"});
        if (!opis) {
            list.reset();
            articles.reset();
            return failed_open("3.OPIS ARTIKALA");
        }
        xbase::AreaHandle descriptions = std::move(opis.area);
        xbase::UseResult dod = open_data_table("CC_" + s.MAG + ".DBF", "DOD", xbase::OpenMode::Shared);
        if (!dod) {
            list.reset();
            articles.reset();
            descriptions.reset();
            return failed_open("4.NARUČIOC");
        }
        xbase::AreaHandle special = std::move(dod.area);
        xbase::UseResult rez = open_data_table(docs::kReservationsFile, "REZERVE", xbase::OpenMode::Shared);
        if (!rez) {
            list.reset();
            articles.reset();
            descriptions.reset();
            special.reset();
            return failed_open(kNetReservations);
        }
        xbase::AreaHandle reservations = std::move(rez.area);

        WorkListState st;
        st.MAG = s.MAG;
        st.user = text::trim(tolmir::USER_NAME());
        st.datetime = today_text() + " " + time_text();
        const WorkListOutcome outcome = fill_work_list({*list, *articles, *special, *reservations}, st);

        list.close();
        reservations.close();
        articles.reset();
        descriptions.reset();
        special.reset();
        tolmir::EC_K();
        // Boxes come after every table is closed and every lock released.
        for (double corrected : outcome.corrections) {
            tolmir::C_GRESKA("KOREKCIJA REZERVACIJE NA IZNOS " + number_text(corrected),
                             "KOREKCIJA");
        }
        std::filesystem::rename(side, target, ec);
        if (ec) {
            std::filesystem::remove(side, ec);
            tolmir::C_GRESKA(std::string("RADNA LISTA PROIZVODA NIJE ISPRAVNA") + kCr + target, "RADNA LISTA PROIZVODA");
            return false;
        }
        // A record locked elsewhere (or not appended) keeps its descriptive
        // fields; the list has the item's figures all the same.
        if (!outcome.busy_items.empty()) {
            std::string named = kNetReservations;
            for (std::size_t i = 0; i < outcome.busy_items.size(); ++i)
                named += (i ? ", " : ": ") + outcome.busy_items[i];
            tolmir::S_NET(named);
        }
        return true;
    } catch (const xbase::Error& e) {
        std::filesystem::remove(side, ec);
        tolmir::EC_K();
        tolmir::C_GRESKA(std::string("RADNA LISTA PROIZVODA NIJE ISPRAVNA") + kCr + e.what(), "RADNA LISTA PROIZVODA");
        return false;
    }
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
