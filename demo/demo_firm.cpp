// morvel_demo <program folder> <data folder>: writes the demo firm, a small
// furniture maker, into two empty folders: the firm's objects, its header
// data, the article lists of the finished-goods and material warehouses with
// their stock cards, customers, suppliers, employees, article descriptions and the products'
// recipes, two customer orders with their accepted product reservations, and
// the marker ADSNO (local mode without the server client files).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "docs/articles/article_register.h"
#include "docs/articles/average_prices.h"
#include "objects/working_objects.h"
#include "orders/pricing.h"
#include "orders/work_table.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/ini.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "report_templates.h"
#include "session/session.h"
#include "tables/family_routines.h"
#include "tables/layouts.h"

namespace fs = std::filesystem;

namespace {

// Boxes go to the terminal: the generator has no windows.
class ConsoleUi : public dialogs::Ui {
public:
    void read(dialogs::Dialog&) override {}
    void message(const dialogs::Box& b) override { print(b); }
    bool ask_yes_no(const dialogs::Box& b) override {
        print(b);
        return false;
    }
    int ask_choice(const dialogs::Box& b, const std::vector<std::string>&) override {
        print(b);
        return 0;
    }
    std::optional<std::string> ask_text(const dialogs::Prompt&) override { return std::nullopt; }
    std::optional<dialogs::Period> ask_period(const std::string&, const dialogs::Period&) override {
        return std::nullopt;
    }
    void show_text(const dialogs::TextView&) override {}
    void wait_open(const std::string&) override {}
    void wait_close() override {}
    void progress_open(const std::string&, int) override {}
    void progress_step(const std::string&) override {}
    void progress_close() override {}
    void set_windows_enabled(bool) override {}
    dialogs::PixelSize desktop_size() const override { return {}; }  // no screen

private:
    static void print(const dialogs::Box& b) {
        std::fprintf(stderr, "%s:", b.title.c_str());
        for (const auto& l : b.lines) std::fprintf(stderr, " %s", l.c_str());
        std::fprintf(stderr, "\n");
    }
};

using Row = std::vector<std::pair<const char*, xbase::Value>>;

const xbase::Date kToday = [] {
    return xbase::Date{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}();

// Creates the table with the rows and builds its indexes (file, key).
void write_table(const std::string& path, const xbase::Structure& s, const std::vector<Row>& rows,
                 const std::vector<std::pair<std::string, std::string>>& indexes = {}) {
    xbase::create_table(path, s);
    xbase::UseOptions o;
    o.mode = xbase::OpenMode::Exclusive;
    xbase::UseResult r = xbase::use(path, "DEMO", o);
    if (!r) throw xbase::Error(path, r.reason);
    for (const Row& row : rows) {
        if (!r.area->append_blank()) throw xbase::Error(path, "append refused");
        for (const auto& [field, value] : row) r.area->put(field, value);
    }
    for (const auto& [file, key] : indexes) r.area->create_index(file, key);
    r.area.close();
}

struct Article {
    const char* code;
    const char* group;
    const char* name;
    const char* unit;
    double stock;
    double purchase;  // purchase price
    double sale;      // price without VAT
    const char* kind; // first letter: P product, R goods, M material
};

const std::vector<Article> kProducts = {
    {"00101", "10", "STO TRPEZARIJSKI HRAST", "kom", 6, 0, 38500, "P"},
    {"00102", "10", "STOLICA TAPACIRANA", "kom", 24, 0, 7900, "P"},
    {"00103", "11", "KOMODA SA 3 FIOKE", "kom", 4, 0, 21400, "P"},
    {"00104", "11", "POLICA ZIDNA 80 CM", "kom", 15, 0, 4200, "P"},
    {"00105", "12", "KREVET BRAČNI 160X200", "kom", 2, 0, 56900, "P"},
};

const std::vector<Article> kMaterials = {
    {"10001", "20", "HRASTOVA DASKA 25 MM", "m3", 3.75, 118000, 118000, "M"},
    {"10002", "20", "IVERICA 18 MM HRAST", "m2", 142.5, 980, 980, "M"},
    {"10003", "21", "LEPAK ZA DRVO D3", "kg", 38, 640, 640, "M"},
    {"10004", "21", "LAK POLIURETANSKI", "l", 55, 1450, 1450, "M"},
    {"10005", "22", "ŠRAF 4X40 (100 KOM)", "pak", 70, 390, 390, "M"},
    {"10006", "23", "SUNĐER 5 CM", "m2", 40, 1180, 1180, "M"},
    {"10007", "23", "ŠTOF ZA TAPACIRANJE", "m", 86, 1650, 1650, "M"},
    {"10008", "22", "KLIZAČ ZA FIOKE 45 CM", "par", 48, 890, 890, "M"},
};

const std::vector<Article> kPackaging = {
    {"20001", "30", "KARTON PETOSLOJNI", "m2", 320, 145, 145, "M"},
    {"20002", "30", "STREČ FOLIJA", "kg", 46, 410, 410, "M"},
    {"20003", "31", "PALETA EUR", "kom", 30, 1200, 1200, "M"},
};

void write_articles(const std::string& data, const std::string& object, const std::vector<Article>& list) {
    const xbase::Structure s = docs::article_register_layout();
    std::vector<Row> rows;
    int barcode = 1;
    for (const Article& a : list) {
        const double with_vat = a.sale * 1.2;
        char ean[16];
        std::snprintf(ean, sizeof ean, "86000%08d", 1000 * std::stoi(object) + barcode++);
        rows.push_back({{"ROBS_", a.code},
                        {"GRUP_", a.group},
                        {"ROBN_", a.name},
                        {"ROBK_", std::string(ean)},
                        {"DOBS_", a.kind[0] == 'P' ? "" : "0001"},
                        {"TARI_", "1"},
                        {"PPUP_", 20.0},
                        {"ZALI_", a.stock},
                        {"MERA_", a.unit},
                        {"ROK_", 15},
                        {"CENA_FAK_", a.purchase},
                        {"CENA_NAB_", a.purchase},
                        {"CENA_VPR_", a.sale},
                        {"CENA_MPR_", with_vat},
                        {"CENA_PRO_", a.purchase},
                        {"MAGS_", object},
                        {"DAT0_", kToday},
                        {"STAT_", a.kind[0] == 'P' ? "PROIZVOD" : "MATERIJAL"},
                        {"FLAG_", a.stock > 0 ? "x" : " "}});
    }
    const std::string base = data + "/OS_" + object;
    write_table(base + ".DBF", s, rows, {{base + "_S.NTX", "ROBS_"}, {base + "_N.NTX", "ROBN_"}});
}

double round2(double v) { return std::round(v * 100) / 100; }

// The warehouse's stock cards: each article received twice (the later lot
// dearer) and issued at the running average down to its stock; the second
// article of each warehouse has part of its issue returned, the last one is
// issued to zero. Cards are stored in date order, as the stock programs
// append them. The register is then refreshed from them, so that its stock
// and average prices are the cards' own.
void write_stock_cards(const std::string& data, const std::string& object, const std::string& type,
                       const std::vector<Article>& list) {
    std::vector<Row> rows;
    const auto on = [](int days_ago) { return xbase::Date{std::chrono::sys_days{kToday} - std::chrono::days{days_ago}}; };
    std::vector<std::vector<Row>> by_date(4);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Article& a = list[i];
        const bool empties = i + 1 == list.size();
        const bool returns = i == 1;
        // Products are received from production at their planned cost.
        const double cost = a.purchase > 0 ? a.purchase : round2(a.sale * 0.7);
        const double out = empties ? a.stock : std::max(1.0, std::round(a.stock / 2));
        const double returned = returns ? std::max(1.0, std::round(out / 4)) : 0;
        const double total_in = a.stock + out - returned - (empties ? a.stock : 0);
        const double lot1 = std::round(total_in * 0.6 * 1000) / 1000, lot2 = total_in - lot1;
        const double price1 = round2(cost * 0.96), price2 = round2(cost * 1.05);
        const double debit = round2(lot1 * price1) + round2(lot2 * price2);
        const double average = debit / total_in;
        const auto card = [&](const char* kind, const char* number, double in, double issued, double value_in,
                              double value_out, double price) -> Row {
            return {{"ROBS_", a.code},  {"NALO_", "DEMO"},      {"VDOK_", kind},       {"BRJ0_", number},
                    {"URO_", in},       {"IRO_", issued},       {"DUG_", value_in},    {"POT_", value_out},
                    {"CENA_FAK_", price}, {"CENA_NAB_", price}, {"CENA_VPR_", price},  {"PPUP_", 20.0},
                    {"GRUP_", a.group}, {"MERA_", a.unit},      {"TARI_", "1"},
                    {"STAT_", a.kind[0] == 'P' ? "PROIZVOD" : "MATERIJAL"}};
        };
        by_date[0].push_back(card("KP", "K01-0001", lot1, 0, round2(lot1 * price1), 0, price1));
        by_date[1].push_back(card("KP", "K01-0002", lot2, 0, round2(lot2 * price2), 0, price2));
        by_date[2].push_back(card("IZ", "F01-0001", 0, out, 0, round2(out * average), 0));
        if (returns) by_date[3].push_back(card("PO", "F01-0002", 0, -returned, 0, -round2(returned * average), 0));
    }
    for (std::size_t d = 0; d < by_date.size(); ++d)
        for (Row& r : by_date[d]) {
            r.push_back({"DAT0_", on(40 - 10 * int(d))});
            rows.push_back(std::move(r));
        }
    write_table(data + "/" + tables::stock_cards_file(object), tables::stock_card_layout(), rows,
                {{data + "/" + tables::stock_cards_index(object), tables::kStockCardKey}});
    if (!docs::PROSECNECENE(object, "", type)) throw std::runtime_error("stock of " + object + " not refreshed");
}

// The firm's objects; an order's issuer and receiver cards copy two of them.
struct FirmObject {
    const char* code;
    const char* name;
    const char* kind;
    const char* long_name;
    const char* person;
    const char* place = "Kraljevo";
    const char* address = "Industrijska zona bb";
    const char* phone = "036 123 456";
};

const FirmObject kObjects[] = {
    {"01", "MAGACIN GOTOVIH PROIZVODA", "P1", "Magacin gotovih proizvoda - nameštaj", "Milan Jovanović"},
    {"11", "MAGACIN REPROMATERIJALA", "M1", "Magacin repromaterijala i sirovina", "Dragan Petrović"},
    {"12", "MAGACIN AMBALAŽE", "M2", "Magacin ambalaže i potrošnog materijala", "Dragan Petrović"},
    {"21", "PROIZVODNI POGON", "PJ", "Proizvodni pogon - stolarija", "Nenad Ilić"},
};
const FirmObject& kFinishedGoods = kObjects[0];
const FirmObject& kPlant = kObjects[3];

void write_objects(const std::string& data) {
    const xbase::Structure s = {{"SIFRA_", 'C', 2, 0},  {"NAZIV1_", 'C', 30, 0}, {"OZNAK_", 'C', 2, 0},
                                {"NAZIV_", 'C', 40, 0}, {"PRG_CEN_", 'C', 2, 0}, {"MESTO_", 'C', 25, 0},
                                {"ADRES_", 'C', 30, 0}, {"POSL1_", 'C', 30, 0},  {"TELEF_", 'C', 20, 0}};
    std::vector<Row> rows;
    for (const FirmObject& o : kObjects)
        rows.push_back({{"SIFRA_", o.code},   {"NAZIV1_", o.name},   {"OZNAK_", o.kind},
                        {"NAZIV_", o.long_name}, {"PRG_CEN_", "VP"}, {"MESTO_", o.place},
                        {"ADRES_", o.address}, {"POSL1_", o.person}, {"TELEF_", o.phone}});
    write_table(data + "/SP_OB.DBF", s, rows, {{data + "/SP_OB_S.NTX", "SIFRA_"}});
}

// The customers; an order's orderer and delivery cards copy one of them.
struct Partner {
    const char* code;
    const char* name;
    const char* place;
    const char* address;
    const char* person;
    const char* phone;
    const char* mbr;
    const char* pib;
};

const Partner kCustomers[] = {
    {"0001", "NAMEŠTAJ CENTAR DOO", "Beograd", "Bulevar oslobođenja 112", "Jelena Marković", "011 2345 678", "20123456",
     "104567890"},
    {"0002", "DOM I STIL DOO", "Novi Sad", "Futoška 45", "Ivan Stojanović", "021 456 789", "20234567", "105678901"},
    {"0003", "HOTEL SREBRNO JEZERO", "Veliko Gradište", "Srebrno jezero bb", "Ana Nikolić", "012 654 321", "20345678",
     "106789012"},
    {"0004", "ENTERIJER MORAVA SZR", "Čačak", "Kneza Miloša 8", "Petar Lukić", "032 334 455", "60456789",
     "107890123"},
};

const Partner& customer(const std::string& code) {
    for (const Partner& p : kCustomers)
        if (code == p.code) return p;
    throw std::logic_error("no demo customer " + code);
}

void write_partners(const std::string& data) {
    const xbase::Structure s = {{"KUDS_", 'C', 4, 0},  {"KUDN_", 'C', 40, 0}, {"KUDO_", 'C', 5, 0},
                                {"REPU_", 'C', 20, 0}, {"MEST_", 'C', 25, 0}, {"ADRE_", 'C', 30, 0},
                                {"LICE_", 'C', 30, 0}, {"TFON_", 'C', 20, 0}, {"MBR_", 'C', 12, 0},
                                {"PIB_", 'C', 12, 0}};
    const auto partner = [](const char* code, const char* name, const char* place, const char* address,
                            const char* person, const char* phone, const char* mbr, const char* pib) -> Row {
        return {{"KUDS_", code},  {"KUDN_", name},   {"REPU_", "Srbija"}, {"MEST_", place}, {"ADRE_", address},
                {"LICE_", person}, {"TFON_", phone}, {"MBR_", mbr},        {"PIB_", pib}};
    };
    std::vector<Row> customers;
    for (const Partner& c : kCustomers)
        customers.push_back(partner(c.code, c.name, c.place, c.address, c.person, c.phone, c.mbr, c.pib));
    write_table(data + "/KUP.DBF", s, customers, {{data + "/KUP_S.NTX", "KUDS_"}});
    write_table(data + "/DOB.DBF", s,
                {partner("0001", "DRVO PROMET DOO", "Kraljevo", "Ibarska 21", "Zoran Milić", "036 222 333", "20567890",
                         "108901234"),
                 partner("0002", "HEMIKOL AD", "Kruševac", "Trg kosovskih junaka 3", "Sanja Đorđević", "037 444 555",
                         "07654321", "100987654"),
                 partner("0003", "AMBALAŽA PLUS DOO", "Kragujevac", "Kralja Petra I 77", "Miloš Pavlović",
                         "034 111 222", "20678901", "109012345")},
                {{data + "/DOB_S.NTX", "KUDS_"}});
}

void write_employees(const std::string& data) {
    write_table(data + "/RAD1.DBF",
                {{"RBR_", 'N', 4, 0}, {"PREZIME_", 'C', 20, 0}, {"IME_", 'C', 15, 0}, {"OTAC_", 'C', 15, 0}},
                {{{"RBR_", 1}, {"PREZIME_", "JOVANOVIĆ"}, {"IME_", "MILAN"}, {"OTAC_", "PETAR"}},
                 {{"RBR_", 2}, {"PREZIME_", "PETROVIĆ"}, {"IME_", "DRAGAN"}, {"OTAC_", "MILOŠ"}},
                 {{"RBR_", 3}, {"PREZIME_", "ILIĆ"}, {"IME_", "NENAD"}, {"OTAC_", "ZORAN"}},
                 {{"RBR_", 4}, {"PREZIME_", "MARKOVIĆ"}, {"IME_", "SNEŽANA"}, {"OTAC_", "JOVAN"}}});
    // Where each employee works: the issuer and receiver cards of an order's special data read it.
    write_table(data + "/RAD5.DBF",
                {{"RBR_", 'N', 4, 0}, {"FIRMA_", 'C', 25, 0}, {"RJ_", 'C', 25, 0}, {"RADMESTO_", 'C', 25, 0},
                 {"TELEFONF_", 'C', 20, 0}},
                {{{"RBR_", 1}, {"FIRMA_", "STOLARIJA MORAVA DOO"}, {"RJ_", "Magacin gotovih proizvoda"},
                  {"RADMESTO_", "Magacioner"}, {"TELEFONF_", "036 123 456"}},
                 {{"RBR_", 2}, {"FIRMA_", "STOLARIJA MORAVA DOO"}, {"RJ_", "Nabavka"}, {"RADMESTO_", "Šef nabavke"},
                  {"TELEFONF_", "036 123 457"}},
                 {{"RBR_", 3}, {"FIRMA_", "STOLARIJA MORAVA DOO"}, {"RJ_", "Proizvodni pogon"},
                  {"RADMESTO_", "Šef proizvodnje"}, {"TELEFONF_", "036 123 458"}},
                 {{"RBR_", 4}, {"FIRMA_", "STOLARIJA MORAVA DOO"}, {"RJ_", "Komercijala"}, {"RADMESTO_", "Komercijalista"},
                  {"TELEFONF_", "036 123 459"}}});
}

void write_descriptions(const std::string& data) {
    write_table(data + "/SP_ROBE_O.DBF", {{"ROBS_", 'C', 5, 0}, {"OPIS_", 'M', 10, 0}},
                {{{"ROBS_", "00101"},
                  {"OPIS_", "Trpezarijski sto od masivnog hrasta, 180 x 90 cm,\r\nlakiran poliuretanskim lakom."}},
                 {{"ROBS_", "00102"}, {"OPIS_", "Tapacirana stolica, hrastova konstrukcija, sedište od sunđera 5 cm."}},
                 {{"ROBS_", "00103"}, {"OPIS_", "Komoda od iverice u dekoru hrasta sa tri fioke na klizačima."}},
                 {{"ROBS_", "00105"}, {"OPIS_", "Bračni krevet 160 x 200 cm, uzglavlje presvučeno štofom."}}},
                {{data + "/SP_ROBE_O.NTX", "ROBS_"}});
}

// The products' recipes: materials per unit of product, from warehouses 11 and 12.
void write_recipes(const std::string& data) {
    session::session().object.MAG = "01";
    tables::RECEPTURA_DBF_CREATE(std::nullopt, false);
    struct Line {
        const char* material;
        double quantity;
        const char* warehouse;
    };
    struct Recipe {
        const Article* product;
        std::vector<Line> lines;
    };
    const std::vector<Recipe> recipes = {
        {&kProducts[0], {{"10001", 0.085, "11"}, {"10003", 0.4, "11"}, {"10004", 0.8, "11"}, {"10005", 0.2, "11"},
                         {"20001", 4.5, "12"}, {"20002", 0.3, "12"}}},
        {&kProducts[1], {{"10001", 0.012, "11"}, {"10006", 0.25, "11"}, {"10007", 0.6, "11"}, {"10003", 0.1, "11"},
                         {"20002", 0.1, "12"}}},
        {&kProducts[2], {{"10002", 3.2, "11"}, {"10008", 3, "11"}, {"10005", 0.3, "11"}, {"20001", 3.8, "12"}}},
        {&kProducts[3], {{"10002", 0.6, "11"}, {"10005", 0.05, "11"}, {"20001", 1.2, "12"}}},
        {&kProducts[4], {{"10001", 0.14, "11"}, {"10002", 2.4, "11"}, {"10006", 1.1, "11"}, {"10007", 2.2, "11"},
                         {"10004", 1.2, "11"}, {"20001", 6, "12"}, {"20003", 1, "12"}}},
    };
    const auto find = [](const char* code) -> const Article& {
        for (const auto* list : {&kMaterials, &kPackaging})
            for (const Article& a : *list)
                if (std::string(a.code) == code) return a;
        throw xbase::Error(code, "no such material");
    };
    const auto open = [&](const std::string& file) {
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        xbase::UseResult r = xbase::use(data + "/" + file, "", o);
        if (!r) throw xbase::Error(file, r.reason);
        return std::move(r.area);
    };
    xbase::AreaHandle list = open("YS_01.DBF");
    xbase::AreaHandle items = open("YT_01.DBF");
    int number = 0;
    for (const Recipe& r : recipes) {
        char brj[16];
        std::snprintf(brj, sizeof brj, "Y01-%04d", ++number);
        const std::string uuid = os::new_uuid();
        double total = 0;
        for (const Line& l : r.lines) {
            const Article& m = find(l.material);
            if (!items->append_blank()) throw xbase::Error("YT_01.DBF", "append refused");
            const Row row = {{"BRJ0_", brj},       {"DAT0_", kToday},           {"DOBS_", r.product->code},
                             {"MAGS_", "01"},      {"OPST_", l.warehouse},      {"GRUP_", m.group},
                             {"ROBS_", m.code},    {"ROBN_", m.name},           {"MERA_", m.unit},
                             {"KOLI_", l.quantity}, {"CENA_NAB_", m.purchase},  {"VRED_NAB_", m.purchase * l.quantity},
                             {"CENA_VPR_", m.sale}, {"VRED_VPR_", m.sale * l.quantity}, {"UUID_", uuid},
                             {"LINK_", os::new_uuid()}};
            for (const auto& [field, value] : row) items->put(field, value);
            total += m.purchase * l.quantity;
        }
        if (!list->append_blank()) throw xbase::Error("YS_01.DBF", "append refused");
        const Row head = {{"BRJ0_", brj},          {"DAT0_", kToday},       {"DOBS_", r.product->code},
                          {"DOBN_", r.product->name}, {"MAGS_", "01"},     {"MAGN_", "MAGACIN GOTOVIH PROIZVODA"},
                          {"ZBIR_", total},        {"SIFRA_", r.product->code}, {"NAZIV_", r.product->name},
                          {"JMERE_", r.product->unit}, {"KOLIC_", 1.0},    {"UUID_", uuid}};
        for (const auto& [field, value] : head) list->put(field, value);
    }
    items.close();
    list.close();
    tables::RECEPTURA_INDEKSI();
}

// Two customer orders of the finished-goods warehouse whose product
// reservations were accepted: C01-0002 holds every chest of drawers in stock,
// so C01-0001 gets its tables from stock in part, its chairs wholly and its
// chests not at all. An accepted reservation is written as the program writes
// it: the item keeps what has no other meaning there (reserved elsewhere, free,
// reserved here and the mark) and keeps the money fields the item
// calculation works out (RABD_ the discount amount, INTD_ the excise rate,
// EXTD_ the excise per unit: none here); the shared list 0T_REZ.DBF holds the
// reserved quantity, the quantity to produce and the acceptance's mark.
void write_orders(const std::string& data) {
    session::session().object.MAG = "01";
    tables::NARU_DBF_CREATE(std::nullopt, false);
    tables::LISTE_DBF_CREATE(std::nullopt, false);
    struct Item {
        const Article* product;
        double ordered, reserved_elsewhere, reserved;
    };
    struct Order {
        const char* number;
        int days_ago;
        const char* customer;
        const char* name;
        const char* contract;
        std::vector<Item> items;
    };
    const std::vector<Order> orders = {
        {"C01-0001", 3, "0003", "HOTEL SREBRNO JEZERO", "UG-2024/117",
         {{&kProducts[0], 10, 0, 6}, {&kProducts[1], 12, 0, 12}, {&kProducts[2], 2, 4, 0}}},
        {"C01-0002", 10, "0002", "DOM I STIL DOO", "UG-2024/098", {{&kProducts[2], 4, 0, 4}}},
    };
    const auto open = [&](const std::string& file, std::vector<std::string> indexes) {
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        for (std::string& i : indexes) o.indexes.push_back(data + "/" + i);
        xbase::UseResult r = xbase::use(data + "/" + file, "", o);
        if (!r) throw xbase::Error(file, r.reason);
        return std::move(r.area);
    };
    const auto append = [](xbase::WorkArea& a, const Row& row) {
        if (!a.append_blank()) throw xbase::Error(a.path(), "append refused");
        for (const auto& [field, value] : row) a.put(field, value);
    };
    xbase::AreaHandle list = open("CS_01.DBF", {"CS_01_B.NTX", "CS_01_D.NTX"});
    xbase::AreaHandle items = open("CT_01.DBF", {"CT_01_B.NTX", "CT_01_L.NTX"});
    xbase::AreaHandle special = open("CC_01.DBF", {"CC_01.NTX"});
    xbase::AreaHandle reserved = open("0T_REZ.DBF", {});
    orders::DocumentContext finished_goods_orders;
    finished_goods_orders.REFERAT = "NARUDZBENICA KUPCA";
    finished_goods_orders.OTIP = "P1";  // the type of object 01
    for (const Order& o : orders) {
        const std::string uuid = os::new_uuid();
        const xbase::Date date{std::chrono::sys_days{kToday} - std::chrono::days{o.days_ago}};
        const xbase::Date due{std::chrono::sys_days{kToday} + std::chrono::days{30}};
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%02u.%02u.%04d 08:00:00", unsigned(date.day()), unsigned(date.month()),
                      int(date.year()));
        for (const Item& i : o.items) {
            const Article& p = *i.product;
            const std::string link = os::new_uuid();
            const double free = p.stock - i.reserved_elsewhere;
            // The amounts as the item dialog works them out, the agreed price
            // being the planned one, with no discount and no excise.
            orders::ItemInputs in;
            in.KOLI_ = i.ordered;
            in.has_code = true;
            in.CENA_VPR_ = p.sale;
            in.CENA_MPR_ = p.sale * 1.2;
            in.CENA_FBR_ = p.sale;
            in.PPUP_ = 20;
            const orders::ItemAmounts a = orders::calculate_item(in, std::nullopt, std::nullopt);
            append(*items, {{"BRJ0_", o.number},       {"DAT0_", date},           {"BRJ1_", o.contract},
                            {"DAT1_", date},           {"VAL1_", due},            {"DOBS_", o.customer},
                            {"MAGS_", "01"},           {"ZNAK_", "R - U RADU"},   {"GRUP_", p.group},
                            {"ROBS_", p.code},         {"ROBN_", p.name},         {"MERA_", p.unit},
                            {"KOLI_", a.KOLI_},        {"CENA_VPR_", a.CENA_VPR_}, {"VRED_VPR_", a.VRED_VPR_},
                            {"CENA_MPR_", a.CENA_MPR_}, {"VRED_MPR_", a.VRED_MPR_}, {"CENA_FBR_", p.sale},
                            {"VRED_FBR_", a.VRED_FBR_}, {"RABD_", a.RABD_},      {"VRED_FAK_", a.VRED_FAK_},
                            {"VRED_NAB_", a.VRED_NAB_}, {"PPOD_", a.PPOD_},      {"CENA_DEV_", a.CENA_DEV_},
                            {"DKUR_", a.DKUR_},
                            {"PPUP_", 20.0},           {"RUCD_", i.reserved_elsewhere},
                            {"PPZD_", free},           {"PPUD_", i.reserved},     {"TARI_", i.reserved > 0 ? "R" : " "},
                            {"UUID_", uuid},           {"LINK_", link}});
            if (i.reserved > 0)
                append(*reserved, {{"BRJ0_", o.number},
                                   {"DAT0_", date},
                                   {"MAGS_", "01"},
                                   {"ROBS_", p.code},
                                   {"KOLI_", i.reserved},
                                   {"KOLP_", i.ordered - i.reserved},
                                   {"MERA_", p.unit},
                                   {"CENA_", p.sale},
                                   {"ROBN_", p.name},
                                   {"UUID_", link},
                                   {"OBJ1_", "01"},
                                   {"NAZ1_", "MAGACIN GOTOVIH PROIZVODA"},
                                   {"DATETIME_", std::string(stamp)},
                                   {"FLAG_", true}});
        }
        // The totals as the order form writes them when it closes.
        const std::string number = o.number;
        const orders::OrderTotals t = orders::sum_totals(
            *items, finished_goods_orders, [&](const xbase::WorkArea& a) { return text::trim(a.str("BRJ0_")) == number; });
        append(*list, {{"BRJ0_", o.number}, {"DAT0_", date},       {"BRJ1_", o.contract},
                       {"DAT1_", date},     {"VAL1_", due},        {"DOBS_", o.customer},
                       {"DOBN_", o.name},   {"MAGS_", "01"},       {"MAGN_", "MAGACIN GOTOVIH PROIZVODA"},
                       {"DOBI_", o.customer}, {"DOBM_", customer(o.customer).name},
                       {"ZNAK_", "R - U RADU"}, {"ZBIR_", t.ZBIR_}, {"DKUP_", t.DKUP_},
                       {"PDV1_", t.PDV1_},  {"PDV2_", t.PDV2_},   {"UUID_", uuid}});
        // The special data as the order form writes them: the customer picked
        // as orderer and as place of delivery, the contract as the orderer's
        // document, planning (the finished-goods warehouse) as issuer and the
        // plant as receiver.
        const Partner& c = customer(o.customer);
        const std::string place = std::string("Srbija | ") + c.place;
        append(*special, {{"BRJ0_", o.number},          {"KOTREBA_", "KUPAC"},          {"OBJ0_", c.code},
                          {"PIB0_", c.pib},             {"MBR0_", c.mbr},               {"NAZ0_", c.name},
                          {"MES0_", place},             {"ADR0_", c.address},           {"TEL0_", c.phone},
                          {"LIC0_", c.person},          {"DOK0_", "Ugovor sa kupcem"},  {"BRO0_", o.contract},
                          {"DTD0_", date},              {"DTI0_", due},                 {"KOUZIMA_", "KUPAC"},
                          {"OBJ3_", c.code},            {"NAZ3_", c.name},              {"MES3_", place},
                          {"ADR3_", c.address},         {"TEL3_", c.phone},             {"LIC3_", c.person},
                          {"KOPRAVI_", "PLANIRANJE"},   {"OBJ1_", kFinishedGoods.code}, {"NAZ1_", kFinishedGoods.name},
                          {"MES1_", kFinishedGoods.place}, {"ADR1_", kFinishedGoods.address},
                          {"LIC1_", kFinishedGoods.person}, {"TEL1_", kFinishedGoods.phone},
                          {"KOPRIMA_", "PROIZVODNJA"},  {"OBJ2_", kPlant.code},         {"NAZ2_", kPlant.name},
                          {"MES2_", kPlant.place},      {"ADR2_", kPlant.address},      {"LIC2_", kPlant.person},
                          {"TEL2_", kPlant.phone},      {"UUID_", uuid}});
    }
    reserved.close();
    special.close();
    items.close();
    list.close();
}

void write_settings(const std::string& program, const std::string& data) {
    const std::string firm = data + "/FIRMA.INI";
    const std::pair<const char*, const char*> header[] = {
        {"P_NAZIV", "STOLARIJA MORAVA DOO"},    {"P_LICE", "Proizvodnja nameštaja po narudžbini"},
        {"P_ADR", "Industrijska zona bb"},       {"P_MESTO", "36000 Kraljevo"},
        {"P_TEL", "036 123 456, 036 123 457"},   {"P_ZIRORN", "160-0000000123456-78"},
        {"P_PORRN", "101234567"},                {"P_MG_MA_BR", "17123456"},
        {"P_GKDIR", "prodaja@stolarija-morava.rs"}};
    for (const auto& [key, value] : header) os::ini_write_text(firm, "FIRMA", key, value);
    const auto now = std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    os::ini_write_text(firm, "FIRMA", "Godina_Rada", std::to_string(int(now.year())));
    // The firm's database is made in the current layouts: no structure update is due.
    os::ini_write_text(data + "/SEVRANT1.INI", "DBFUPDATE", "_dbfupdate_", "1");
    std::FILE* marker = std::fopen((program + "/ADSNO").c_str(), "wb");
    if (marker) std::fclose(marker);
}

// The installation's report templates in the REPORT folder of the program folder.
void write_report_templates(const std::string& program) {
    const std::string folder = program + "/REPORT";
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& [name, content] : demo::report_templates()) {
        if (!os::write_file_atomic(folder + "/" + name, content))
            throw std::runtime_error("the report template " + name + " cannot be written");
    }
}

// The running user's working material warehouse and production plant, so that
// the first start goes straight to the main window.
void write_working_objects() {
    auto& s = session::session();
    s.object.MAG = "01";
    if (!objects::write_object_file(objects::material_warehouse_file(),
                                    objects::object_line("11", "MAGACIN REPROMATERIJALA", "M1")) ||
        !objects::write_object_file(objects::production_plant_file(),
                                    objects::object_line("21", "PROIZVODNI POGON", "PJ"))) {
        throw std::runtime_error("the working objects of the user cannot be written");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> <data folder>\n", argv[0]);
        return 2;
    }
    const std::string program = fs::absolute(argv[1]).lexically_normal().string();
    const std::string data = fs::absolute(argv[2]).lexically_normal().string();
    std::error_code ec;
    fs::create_directories(program, ec);
    fs::create_directories(data, ec);
    if (fs::exists(data + "/SP_OB.DBF")) {
        std::fprintf(stderr, "%s already holds a firm; nothing written\n", data.c_str());
        return 1;
    }
    ::setenv(os::kProgramDirVar, program.c_str(), 1);
    ::setenv(os::kDataDirVar, data.c_str(), 1);
    os::reset_folders();
    ConsoleUi console;
    dialogs::set_ui(&console);
    try {
        write_objects(data);
        write_articles(data, "01", kProducts);
        write_articles(data, "11", kMaterials);
        write_articles(data, "12", kPackaging);
        write_stock_cards(data, "01", "P1", kProducts);
        write_stock_cards(data, "11", "M1", kMaterials);
        write_stock_cards(data, "12", "M2", kPackaging);
        write_partners(data);
        write_employees(data);
        write_descriptions(data);
        write_recipes(data);
        write_orders(data);
        write_settings(program, data);
        write_report_templates(program);
        write_working_objects();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demo firm not written: %s\n", e.what());
        return 1;
    }
    std::printf("demo firm written: program folder %s, data folder %s\n", program.c_str(), data.c_str());
    return 0;
}
