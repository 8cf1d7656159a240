// The work list of an order's products: its figures, the items' reservation
// records in the shared list, the check, and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "articles/article_prices.h"
#include "planning/work_list.h"
#include "planning_fixture.h"
#include "platform/os/folders.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "support/other_process.h"
#include "support/write_fault_sweep.h"

namespace {

using namespace plantest;

struct Figures {
    std::string article;
    double stock, others, free, mine, free_after, missing;
};

class WorkListTest : public PlanningTest {
protected:
    // The six figures of every work-list record, in list order.
    static std::vector<Figures> figures() {
        std::vector<Figures> out;
        xbase::SelectionGuard keep;
        auto r = xbase::use(planning::work_list_file(), "CHECK");
        EXPECT_TRUE(r) << r.reason;
        if (!r) return out;
        for (r.area->go_top(); !r.area->eof(); r.area->skip()) {
            const xbase::WorkArea& a = *r.area;
            out.push_back({text::trim(a.str("ROBS_")), a.num("RABD_"), a.num("RUCD_"), a.num("PPZD_"), a.num("PPUD_"),
                           a.num("INTD_"), a.num("EXTD_")});
        }
        xbase::close_area(*r.area);
        return out;
    }
    static bool list_exists() { return std::filesystem::exists(planning::work_list_file()); }
    // What another workstation runs to hold the item's record of the shared list locked.
    static std::function<bool()> holding_record(std::string link) {
        return [link] {
            auto r = xbase::use(tables::data_path(docs::kReservationsFile), "hold", {xbase::OpenMode::Shared, false, {}});
            if (!r || !r.area->locate([&](xbase::WorkArea& a) { return text::trim(a.str("UUID_")) == link; }))
                return false;
            return r.area.keep().rlock();
        };
    }
};

void expect_figures(const std::vector<Figures>& got, const std::vector<Figures>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1) + " " + want[i].article);
        EXPECT_EQ(got[i].article, want[i].article);
        EXPECT_DOUBLE_EQ(got[i].stock, want[i].stock);
        EXPECT_DOUBLE_EQ(got[i].others, want[i].others);
        EXPECT_DOUBLE_EQ(got[i].free, want[i].free);
        EXPECT_DOUBLE_EQ(got[i].mine, want[i].mine);
        EXPECT_DOUBLE_EQ(got[i].free_after, want[i].free_after);
        EXPECT_DOUBLE_EQ(got[i].missing, want[i].missing);
    }
}

TEST_F(WorkListTest, FiguresCountOnlyTheWarehousesReservationsAndNeverGoNegativeOrAboveTheOrder) {
    article("00101", 10);
    article("00102", 3);
    article("00103", 0);
    article("00105", 20.456);  // a third decimal is rounded when stored
    const std::string uuid = order("0001", "order-0001");
    items("0001", uuid,
          {{"00101", 5, 0},
           {"00102", 5, 3, 0, 0, "link-00102"},
           {"00103", 2, 0},
           {"00104", 4, 0},
           {"00105", 5, 8, 0, 0, "link-00105"}});
    reservation("01", "00101", "item-of-another-order", 4);
    reservation("11", "00101", "material-list", 100);  // a material warehouse's record does not count
    reservation("01", "00102", "link-00102", 3, "C01-0001");
    reservation("01", "00104", "another-item", 1);      // others hold more than the stock
    reservation("01", "00103", "flag-false-counts", 0.5);
    reservation("01", "00105", "link-00105", 8, "C01-0001");  // above the order
    stand_on("0001");

    EXPECT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
    expect_figures(figures(), {
                                  {"00101", 10, 4, 6, 0, 6, 5},
                                  {"00102", 3, 0, 3, 3, 0, 2},
                                  {"00103", 0, 0.5, -0.5, 0, 0, 2},
                                  {"00104", 0, 1, -1, 0, 0, 4},          // never a negative reservation
                                  {"00105", 20.46, 0, 20.46, 5, 15.46, 0},  // never above the order
                              });
    // Only the item whose stored reservation did not fit is told.
    const auto errors = boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, "KOREKCIJA");
    EXPECT_EQ(errors[0].lines, (std::vector<std::string>{"KOREKCIJA REZERVACIJE NA IZNOS 5.00"}));
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");
    // The correction is the shared list's too.
    double stored = -1;
    each(docs::kReservationsFile, [&](xbase::WorkArea& a) {
        if (text::trim(a.str("UUID_")) == "link-00105") stored = a.num("KOLI_");
    });
    EXPECT_DOUBLE_EQ(stored, 5);
}

TEST_F(WorkListTest, EveryItemGetsOneReservationRecordWhoseQuantityOnlyACorrectionRewrites) {
    article("00101", 10, "POLICA 3", "KAT-77");
    article("00103", 1);
    const std::string uuid = order("0001", "order-0001");
    special("0001", uuid);
    items("0001", uuid,
          {{"00101", 5, 0, 0, 1500, "link-a"}, {"00102", 1, 0, 0, 10, "link-b"}, {"00103", 1, 0, 0, 10, "link-c"}});
    reservation("01", "00102", "link-b", 0.75, "C01-0001");
    reservation("01", "00103", "link-c", 0.75, "C01-0001");
    stand_on("0001");
    ASSERT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
    ASSERT_TRUE(planning::RADNA_LISTA_PROIZVODA__());  // a second build appends nothing

    std::map<std::string, std::map<std::string, std::string>> records;
    each(docs::kReservationsFile, [&records](xbase::WorkArea& a) {
        auto& r = records[text::trim(a.str("UUID_"))];
        for (const char* f : {"BRJ0_", "MAGS_", "ROBS_", "ROBN_", "MERA_", "VEZA_", "KBRO_", "KOPRAVI_", "OBJ1_",
                              "NAZ1_", "BCOD_", "DOBO_", "KLON_", "DATETIME_"}) {
            r[f] = text::trim(a.str(f));
        }
        r["KOLI_"] = std::to_string(a.num("KOLI_"));
        r["CENA_"] = std::to_string(a.num("CENA_"));
        r["FLAG_"] = std::string(a.raw(a.field_index("FLAG_")));
    });
    ASSERT_EQ(records.size(), 3u);
    const auto& a = records["link-a"];
    EXPECT_EQ(a.at("BRJ0_"), "C01-0001");
    EXPECT_EQ(a.at("MAGS_"), "01");
    EXPECT_EQ(a.at("ROBS_"), "00101");
    EXPECT_EQ(a.at("VEZA_"), "POLICA 3");
    EXPECT_EQ(a.at("KBRO_"), "KAT-77");
    EXPECT_EQ(a.at("KOPRAVI_"), "ODGOVORNO LICE");
    EXPECT_EQ(a.at("NAZ1_"), "Magacin gotovih proizvoda");
    EXPECT_EQ(a.at("BCOD_"), "8600000000001");  // cut to the field's 13 characters
    EXPECT_EQ(a.at("DOBO_"), "V1");
    EXPECT_EQ(a.at("KOLI_"), std::to_string(0.0));
    EXPECT_EQ(a.at("CENA_"), std::to_string(1500.0));
    EXPECT_EQ(a.at("DATETIME_").size(), 19u);
    EXPECT_EQ(a.at("FLAG_"), "F") << "a new record is not accepted: false, not blank";
    const auto& b = records["link-b"];
    EXPECT_EQ(b.at("KOLI_"), std::to_string(0.0)) << "nothing in stock: the reservation is corrected in the record";
    EXPECT_EQ(b.at("DATETIME_"), "01.01.2024 10:00:00");
    EXPECT_EQ(records["link-c"].at("KOLI_"), std::to_string(0.75)) << "one that fits is the reservations' own";
    EXPECT_EQ(b.at("VEZA_"), "") << "an article missing from the list has no link";
    EXPECT_EQ(b.at("ROBN_"), "PROIZVOD");
}

TEST_F(WorkListTest, TwoItemsOfOneArticleShareTheFreeQuantity) {
    article("00101", 10);
    const std::string uuid = order("0001", "order-0001");
    items("0001", uuid, {{"00101", 8, 6, 0, 0, "first"}, {"00101", 8, 6, 0, 0, "second"}});
    reservation("01", "00101", "first", 6, "C01-0001");
    reservation("01", "00101", "second", 6, "C01-0001");
    stand_on("0001");
    ASSERT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
    // The first keeps what the stock leaves after the second's record; the
    // second counts what the first now holds, so together they hold the stock.
    expect_figures(figures(), {{"00101", 10, 6, 4, 4, 0, 4}, {"00101", 10, 4, 6, 6, 0, 2}});
}

// A Ui that notes, at every box, whether a table of the build is still open.
class TablesAtBoxes : public dialogs::TestUi {
public:
    using TestUi::TestUi;
    void message(const dialogs::Box& box) override {
        bool open = false;
        for (const char* alias : {"CSTAVKE", "REGK", "OPIS", "DOD", "REZERVE", "oSTAVKE"}) open = open || xbase::area(alias);
        open_at_box.push_back(open);
        TestUi::message(box);
    }
    std::vector<bool> open_at_box;
};

// Another workstation holds one item's reservation record, then the whole
// reservation list: the work list is built all the same with the items'
// figures, and the network message names the item once, after every table of
// the build is closed.
TEST_F(WorkListTest, ABusyReservationRecordStillBuildsTheListAndNamesItsItemOnceAfterwards) {
    scoped_.reset();
    auto recording = std::make_unique<TablesAtBoxes>([](const std::string& m) { ADD_FAILURE() << m; });
    TablesAtBoxes& ui = *recording;
    ui_ = std::move(recording);
    scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
    first_box_ = 0;

    article("00101", 10);
    const std::string uuid = order("0001", "order-0001");
    items("0001", uuid, {{"00101", 5, 2, 0, 0, "held"}, {"00102", 3, 0, 0, 0, "new"}});
    reservation("01", "00101", "held", 2, "C01-0001");
    {
        testsupport::OtherProcess other(holding_record("held"));
        ASSERT_TRUE(other.holding());
        stand_on("0001");
        EXPECT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
        xbase::close_area("oSPISAK");
    }
    ASSERT_TRUE(list_exists());
    // The held record's quantity counts as the item's own: 2 of 10, none by others.
    expect_figures(figures(), {{"00101", 10, 0, 10, 2, 8, 3}, {"00102", 0, 0, 0, 0, 0, 3}});
    auto errors = boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, "MREŽA");
    EXPECT_EQ(errors[0].lines[1], "5.REZERVISANO: 00101 PROIZVOD");
    EXPECT_EQ(ui.open_at_box, std::vector<bool>{false}) << "the one box after the tables are closed";
    // The free item's record was made; the held one kept what it had.
    std::map<std::string, double> records;
    each(docs::kReservationsFile, [&](xbase::WorkArea& a) { records[text::trim(a.str("UUID_"))] = a.num("KOLI_"); });
    EXPECT_EQ(records, (std::map<std::string, double>{{"held", 2}, {"new", 0}}));
    stand_on("0001");
    EXPECT_TRUE(planning::POSTOJI_RADNA_LISTA_PROIZVODA()) << "the list is the order's";
    xbase::close_area("oSPISAK");

    // The whole list held: no record can be refreshed or appended. Two items
    // of one product are named once.
    first_box_ = ui.boxes().size();
    const std::string second = order("0002", "order-0002");
    items("0002", second, {{"00101", 4, 0, 0, 0, "n1"}, {"00101", 1, 0, 0, 0, "n2"}});
    {
        testsupport::OtherProcess other([] {
            auto r = xbase::use(tables::data_path(docs::kReservationsFile), "hold", {xbase::OpenMode::Shared, false, {}});
            return r && r.area.keep().flock();
        });
        ASSERT_TRUE(other.holding());
        stand_on("0002");
        EXPECT_EQ(planning::RADNA_LISTA_PROIZVODA(), std::optional<bool>(true));
        xbase::close_area("oSPISAK");
    }
    // 2 of the 10 are order 0001's; neither item has a record to count as its own.
    expect_figures(figures(), {{"00101", 10, 2, 8, 0, 8, 4}, {"00101", 10, 2, 8, 0, 8, 1}});
    errors = boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].lines[1], "5.REZERVISANO: 00101 PROIZVOD");
    EXPECT_EQ(ui.open_at_box, (std::vector<bool>{false, false}));
    EXPECT_EQ(count(docs::kReservationsFile), 2) << "nothing appended";
}

// A reservation above the stock whose record another workstation holds: the
// work list shows it corrected, the record keeps its figure, and the item is
// named as busy, so that no one takes the list's figure for the shared one.
TEST_F(WorkListTest, ACorrectionThatCannotBeWrittenNamesItsItem) {
    article("00101", 1);
    const std::string uuid = order("0001", "order-0001");
    items("0001", uuid, {{"00101", 5, 3, 0, 0, "held"}});
    reservation("01", "00101", "held", 3, "C01-0001");
    {
        testsupport::OtherProcess other(holding_record("held"));
        ASSERT_TRUE(other.holding());
        stand_on("0001");
        EXPECT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
        xbase::close_area("oSPISAK");
    }
    expect_figures(figures(), {{"00101", 1, 0, 1, 1, 0, 4}});
    double stored = -1;
    each(docs::kReservationsFile, [&](xbase::WorkArea& a) { stored = a.num("KOLI_"); });
    EXPECT_DOUBLE_EQ(stored, 3);
    const auto errors = boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].lines, (std::vector<std::string>{"KOREKCIJA REZERVACIJE NA IZNOS 1.00"}));
    EXPECT_EQ(errors[1].title, "MREŽA");
    EXPECT_EQ(errors[1].lines.at(1), "5.REZERVISANO: 00101 PROIZVOD");
}

// The build's core on its tables: with the reservation list locked by another
// work area, no record is refreshed or appended, every item still gets its
// figures, and each busy item is named once.
TEST_F(WorkListTest, TheCoreNamesEachBusyItemOnceAndComputesItsFiguresAllTheSame) {
    article("00101", 10);
    const std::string uuid = order("0001", "order-0001");
    items("0001", uuid, {{"00101", 5, 2, 0, 0, "held"}, {"00101", 1, 0, 0, 0, "held-too"}, {"00102", 2, 0, 0, 0, "new"}});
    reservation("01", "00101", "held", 2, "C01-0001");
    reservation("01", "00101", "held-too", 0, "C01-0001");
    const std::string file = os::join(temp_dir_, "CORE.DBF");
    {
        auto src = xbase::use(tables::data_path("CT_01.DBF"), "SRC", {});
        ASSERT_TRUE(src);
        xbase::copy_to(*src.area, file, {}, xbase::Scope::all());
        xbase::close_area(*src.area);
    }
    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    auto list = xbase::use(file, planning::kWorkListAlias, exclusive);
    auto articles = xbase::use(tables::data_path("OS_01.DBF"), "REGK", {});
    auto special = xbase::use(tables::data_path("CC_01.DBF"), "DOD", {});
    auto rez = xbase::use(tables::data_path(docs::kReservationsFile), "REZERVE", {});
    auto other = xbase::use(tables::data_path(docs::kReservationsFile), "OTHER", {});
    ASSERT_TRUE(list && articles && special && rez && other);
    ASSERT_TRUE(other.area->flock());
    const planning::WorkListOutcome out = planning::fill_work_list(
        {*list.area, *articles.area, *special.area, *rez.area}, {"01", "tester", "07.05.2024 10:00:00"});
    EXPECT_FALSE(out.refreshed);
    EXPECT_EQ(out.busy_items, (std::vector<std::string>{"00101 PROIZVOD", "00102 PROIZVOD"}));
    EXPECT_TRUE(out.corrections.empty());
    std::vector<Figures> got;
    for (list.area->go_top(); !list.area->eof(); list.area->skip()) {
        const xbase::WorkArea& a = *list.area;
        got.push_back({text::trim(a.str("ROBS_")), a.num("RABD_"), a.num("RUCD_"), a.num("PPZD_"), a.num("PPUD_"),
                       a.num("INTD_"), a.num("EXTD_")});
    }
    // The held record's 2 are the first item's own; the second counts them.
    expect_figures(got, {{"00101", 10, 0, 10, 2, 8, 3}, {"00101", 10, 2, 8, 0, 8, 1}, {"00102", 0, 0, 0, 0, 0, 2}});
    other.area->unlock();
    xbase::close_all();
    EXPECT_EQ(count(docs::kReservationsFile), 2) << "nothing appended";
}

TEST_F(WorkListTest, ABusyTableIsNamedAndNothingIsBuilt) {
    article("00101", 10);
    const std::string uuid = order("0001", "order-0001");
    items("0001", uuid, {{"00101", 5}});
    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    xbase::UseResult other = xbase::use(tables::data_path("OS_01.DBF"), "OTHER", exclusive);
    ASSERT_TRUE(other);
    stand_on("0001");
    EXPECT_FALSE(planning::RADNA_LISTA_PROIZVODA__());
    EXPECT_FALSE(list_exists());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].lines[1], "2.REGISTAR ARTIKALA");
    EXPECT_EQ(count(docs::kReservationsFile), 0);
}

TEST_F(WorkListTest, TheCheckAcceptsOnlyTheSelectedOrdersNonEmptyList) {
    article("00101", 10);
    order("0001", "order-0001");
    order("0002", "order-0002");
    items("0001", "order-0001", {{"00101", 5}});
    xbase::WorkArea& orders = stand_on("0001");
    ASSERT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
    EXPECT_TRUE(planning::POSTOJI_RADNA_LISTA_PROIZVODA());
    EXPECT_TRUE(boxes().empty());

    // The list of order 0001 is no list of order 0002.
    ASSERT_TRUE(orders.seek(xbase::Value("C01-0002")));
    EXPECT_FALSE(planning::POSTOJI_RADNA_LISTA_PROIZVODA());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "*** ERROR ***");
    EXPECT_EQ(boxes()[0].lines[2], "RADNA LISTA PROIZVODA JE PRAZNA");
    EXPECT_EQ(boxes()[0].lines[4], "u narudžbenici broj C01-0002");
    EXPECT_FALSE(planning::POSTOJI_RADNA_LISTA_PROIZVODA(1));
    EXPECT_EQ(boxes()[1].lines[2], "NE POSTOJI RADNA LISTA PROIZVODA");

    // An order without items builds an empty list, which the check refuses.
    ASSERT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
    EXPECT_FALSE(planning::POSTOJI_RADNA_LISTA_PROIZVODA());
    EXPECT_EQ(boxes().back().title, "*** ERROR ***");
}

TEST_F(WorkListTest, TheEntryWithOneAsksAndTellsAndANoChangesNothing) {
    article("00101", 10);
    const std::string uuid = order("0001", "order-0001");
    items("0001", uuid, {{"00101", 5}});
    stand_on("0001");
    ui_->answer_no();
    EXPECT_EQ(planning::RADNA_LISTA_PROIZVODA(1), std::nullopt);
    EXPECT_FALSE(list_exists());
    ui_->answer_yes();
    EXPECT_EQ(planning::RADNA_LISTA_PROIZVODA(1), std::optional<bool>(true));
    ui_->expect_done();
    const auto b = boxes();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].title, "RADNA LISTA PROIZVODA - WORK LIST OF PRODUCTS");
    EXPECT_EQ(b[0].lines.front(), "R A D N A  L I S T A  P R O I Z V O D A");
    EXPECT_EQ(b[2].kind, dialogs::BoxKind::Info);
    EXPECT_EQ(b[2].lines[2], "RADNA LISTA PROIZVODA JE FORMIRANA");
    EXPECT_TRUE(list_exists());
}

// An order whose data hold what the build must get right: codes with letters
// beyond ASCII and blanks at either end, an article listed twice, an item
// without a link, two items of one article, a stored reservation above the
// free stock, an item whose record names another article, a later duplicate
// record, a record marked deleted, other warehouses' and material records.
class WorkListBytesTest : public WorkListTest {
protected:
    void SetUp() override {
        WorkListTest::SetUp();
        article("00101", 10, "POLICA 1", "KAT-1");
        article("Šč1", 4.5, "POLICA Ž", "KAT-Š");
        article(" 0103", 2, "POLICA 3", "KAT-3");
        article("00101", 99, "DRUGA", "KAT-X");  // a later record of a code does not count
        const std::string uuid = order("0001", "order-0001");
        special("0001", uuid);
        items("0001", uuid,
              {{"00101", 5, 2, 0, 10, "link-1"},
               {"Šč1 ", 5, 4.5, 0, 20, "link-2"},   // asks more than is free
               {"0103 ", 1, 0, 0, 30, "link-3"},
               {"00101", 8, 6, 0, 40, "link-4"},
               {"00104", 2, 0, 0, 50, " "},          // no link: no record
               {"00101", 1, 0, 0, 60, "link-6"}});
        items("0002", "order-0002", {{"00101", 9, 0, 0, 0, "elsewhere"}});
        reservation("01", "00101", "link-1", 2, "C01-0001");
        reservation("01", "00104", "link-4", 6, "C01-0001");   // moves to 00101 when refreshed
        reservation("01", "00101", "link-1", 1.5, "C01-0001"); // a later record of link-1 only counts
        reservation("01", "Šč1", "other-item", 0.25);
        reservation("01", "Šč1", "link-2", 4.5, "C01-0001");
        reservation("01", "00101", "link-6", 3, "C01-0001");
        with_table(docs::kReservationsFile, [](xbase::WorkArea& a) {
            a.go_bottom();
            ASSERT_TRUE(a.rlock());
            a.delete_record();  // link-6's record is gone: the item gets a new one
        });
        reservation("05", "00101", "another-plant", 100);
        reservation("11", "Šč1", "material-list", 100);
        reservation("01", "0103", "elsewhere", 0.5);
    }

    planning::WorkListRun run() const {
        return {"CT_01.DBF", planning::work_list_file(), os::join(temp_dir_, "LP.DBF"),
                {"01", "tester", "07.05.2024 10:00:00"}};
    }
    // Order 0001 as the order list's record gives it (the build reads its identity only).
    static ops::OrderRef the_order() {
        ops::OrderRef o;
        with_table("CS_01.DBF", [&o](xbase::WorkArea& a) {
            ASSERT_TRUE(a.locate([](xbase::WorkArea& r) { return text::trim(r.str("BRJ0_")) == "C01-0001"; }));
            o = *ops::OrderRef::at(a);
        });
        o.list = nullptr;  // closed again
        return o;
    }
};

// The build, record by record as the rules read, with a scan for every look-up.
void scanned_build(const std::string& items, const std::string& list_file, const std::string& rez_file,
                   const planning::WorkListState& st) {
    xbase::SelectionGuard keep;
    {
        auto src = xbase::use(items, "SRC");
        ASSERT_TRUE(src);
        xbase::copy_to(*src.area, list_file, {}, xbase::Scope().where([](xbase::WorkArea& a) {
            return text::trim(a.str("UUID_")) == "order-0001";
        }));
    }
    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    auto l = xbase::use(list_file, "L", exclusive);
    auto g = xbase::use(tables::data_path("OS_01.DBF"), "G");
    auto d = xbase::use(tables::data_path("CC_01.DBF"), "D");
    auto z = xbase::use(rez_file, "Z");
    ASSERT_TRUE(l && g && d && z);
    xbase::WorkArea &list = *l.area, &regk = *g.area, &dod = *d.area, &rez = *z.area;
    list.go_top();
    const std::string number = list.str("BRJ0_"), identity = list.str("UUID_");
    const xbase::Date date = list.date("DAT0_");
    const bool issued = dod.locate([&](xbase::WorkArea& a) { return a.str("UUID_") == identity; });
    const auto issuer = [&](const char* f) { return issued ? dod.str(f) : std::string(); };
    const auto product_of = [&](const std::string& link) -> std::uint32_t {
        for (rez.go_top(); !rez.eof(); rez.skip())
            if (!rez.deleted() && docs::is_product_record_of(docs::reservation_record(rez), link, st.MAG)) return rez.recno();
        return 0;
    };
    std::map<std::string, double> held;
    for (; !list.eof(); list.skip()) {
        const std::string code = text::trim(list.str("ROBS_")), link = list.str("LINK_");
        const bool listed = regk.locate([&](xbase::WorkArea& a) { return text::trim(a.str("ROBS_")) == code; });
        list.put("RABD_", articles::R2(listed ? regk.num("ZALI_") : 0.0));
        if (!text::is_blank(link)) {
            std::uint32_t r = product_of(link);
            if (r == 0) {
                ASSERT_TRUE(rez.append_blank());
                rez.put("BRJ0_", number);
                rez.put("DAT0_", date);
                rez.put("KOLI_", 0.0);
                rez.put("KOLP_", 0.0);
                rez.put("FLAG_", false);
                rez.put("DATETIME_", st.datetime);
                r = rez.recno();
            } else {
                rez.go_to(r);
                ASSERT_TRUE(rez.rlock());
            }
            for (const char* f : {"ROBS_", "ROBN_", "MERA_", "BCOD_", "DOBO_", "KLON_"}) rez.put(f, list.str(f));
            rez.put("UUID_", link);
            rez.put("MAGS_", st.MAG);
            rez.put("CENA_", list.num("CENA_VPR_"));
            rez.put("VEZA_", listed ? regk.str("VEZA_") : std::string());
            rez.put("KBRO_", listed ? regk.str("DOBK_") : std::string());
            for (const char* f : {"KOPRAVI_", "OBJ1_", "NAZ1_"}) rez.put(f, issuer(f));
            rez.put("LIC1_", st.user);
            rez.unlock();
        }
        const std::uint32_t own_record = text::is_blank(link) ? 0 : product_of(link);
        double own = 0;
        if (own_record) {
            rez.go_to(own_record);
            own = rez.num("KOLI_");
        }
        double total = 0;
        for (rez.go_top(); !rez.eof(); rez.skip()) {
            if (rez.deleted()) continue;
            const docs::ReservationRecord r = docs::reservation_record(rez);
            if (r.warehouse == st.MAG && r.article == code) total += r.quantity;
        }
        list.put("RUCD_", articles::R2(total - own + held[code]));
        list.put("PPZD_", articles::R2(list.num("RABD_") - list.num("RUCD_")));
        const double free = list.num("PPZD_");
        list.put("PPUD_", articles::R2(std::max(0.0, std::min({own, free, list.num("KOLI_")}))));
        const double mine = list.num("PPUD_");
        if (mine == 0 && list.str("TARI_") == "R") list.put("TARI_", std::string(" "));
        list.put("INTD_", articles::R2(std::max(0.0, free - mine)));
        list.put("EXTD_", articles::R2(list.num("KOLI_") - mine));
        double recorded = own;
        if (own_record && mine != own) {
            rez.go_to(own_record);
            ASSERT_TRUE(rez.rlock());
            rez.put("KOLI_", mine);
            rez.put("KOLP_", list.num("KOLI_") - mine);
            if (mine == 0) rez.put("FLAG_", false);
            rez.unlock();
            recorded = rez.num("KOLI_");
        }
        held[code] += mine - recorded;
    }
    rez.commit();
    list.commit();
}

// The build writes the work list and the shared list byte for byte as a build
// that scans the tables for every item does.
TEST_F(WorkListBytesTest, TheStoredBytesAreThoseOfABuildThatScansForEveryItem) {
    const std::string rez = tables::data_path(docs::kReservationsFile);
    const std::string scanned_rez = tables::data_path("0T_SCAN.DBF");
    testsupport::spit(scanned_rez, testsupport::slurp(rez));
    const std::string scanned_list = os::join(temp_dir_, "SCANNED.DBF");
    scanned_build(tables::data_path("CT_01.DBF"), scanned_list, scanned_rez, run().state);

    planning::WorkListOutcome told;
    const ops::Outcome built = planning::build_work_list(the_order(), run(), told);
    ASSERT_TRUE(built.ok()) << built.message();
    EXPECT_EQ(told.corrections, (std::vector<double>{4.25})) << "Šč1: 4.5 in stock, 0.25 reserved by another order";
    EXPECT_TRUE(told.busy_items.empty());
    EXPECT_FALSE(std::filesystem::exists(run().side));
    expect_figures(figures(), {{"00101", 10, 1.5, 8.5, 2, 6.5, 3},
                               {"Šč1", 4.5, 0.25, 4.25, 4.25, 0, 0.75},
                               {"0103", 2, 0.5, 1.5, 0, 1.5, 1},
                               {"00101", 10, 3.5, 6.5, 6, 0.5, 2},  // link-4's 6 now count as 00101's
                               {"00104", 0, 0, 0, 0, 0, 2},
                               {"00101", 10, 9.5, 0.5, 0, 0.5, 1}});
    EXPECT_EQ(testsupport::slurp(run().list), testsupport::slurp(scanned_list));
    EXPECT_EQ(testsupport::slurp(rez), testsupport::slurp(scanned_rez));

    // The records now hold what the build writes: a second build rewrites
    // them as they are and appends nothing.
    const std::string once = testsupport::slurp(rez);
    ASSERT_TRUE(planning::build_work_list(the_order(), run(), told).ok());
    EXPECT_EQ(testsupport::slurp(rez), once);
}

// A table file's records as stored, each with its deletion flag.
std::vector<std::string> stored_records(const std::string& file) {
    const auto u16 = [&](std::size_t at) { return std::size_t(std::uint8_t(file[at])) | std::size_t(std::uint8_t(file[at + 1])) << 8; };
    const std::size_t count = u16(4) | u16(6) << 16, start = u16(8), length = u16(10);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count && start + (i + 1) * length <= file.size(); ++i)
        out.push_back(file.substr(start + i * length, length));
    return out;
}

// Every write of the build failing in turn: a build that fails leaves no work
// list and no side file, and what it appended or refreshed in the shared list
// before the failure is whole, so that the next build leaves the shared list
// as a build without failure does (and the list of a first or a second build).
// An append whose values could not be written is taken back: no blank record.
TEST_F(WorkListBytesTest, AFailedWriteLeavesNoListAndTheNextBuildMendsTheSharedList) {
    const std::string rez = tables::data_path(docs::kReservationsFile);
    const std::map<std::string, std::string> start = testsupport::folder_files(data_dir_, {"0T_REZ"});
    const auto reset = [&] {
        testsupport::put_back_files(data_dir_, start, {"0T_REZ"});
        std::filesystem::remove(run().list);
    };
    planning::WorkListOutcome told;
    reset();
    int writes = 0;
    xbase::testing::set_write_fault([&](const std::string&, std::uint64_t, std::size_t) {
        ++writes;
        return false;
    });
    ASSERT_TRUE(planning::build_work_list(the_order(), run(), told).ok());
    xbase::testing::set_write_fault({});
    const std::string rez_after = testsupport::slurp(rez), first_list = testsupport::slurp(run().list);
    ASSERT_TRUE(planning::build_work_list(the_order(), run(), told).ok());
    const std::string second_list = testsupport::slurp(run().list);
    ASSERT_EQ(testsupport::slurp(rez), rez_after);
    ASSERT_GT(writes, 10);
    for (int k = 1; k <= writes; ++k) {
        SCOPED_TRACE("write " + std::to_string(k) + " of " + std::to_string(writes) + " failing");
        reset();
        int n = 0;
        std::string at;
        xbase::testing::set_write_fault([&](const std::string& path, std::uint64_t off, std::size_t len) {
            if (++n != k) return false;
            at = path.substr(path.find_last_of('/') + 1) + " at " + std::to_string(off) + ", " + std::to_string(len) + " bytes";
            return true;
        });
        const ops::Outcome failed = planning::build_work_list(the_order(), run(), told);
        xbase::testing::set_write_fault({});
        if (failed.ok()) {
            EXPECT_EQ(testsupport::slurp(rez), rez_after);
            EXPECT_EQ(testsupport::slurp(run().list), first_list) << "done, so the list is whole";
            continue;
        }
        EXPECT_EQ(failed.kind(), ops::Outcome::Kind::Failed);
        EXPECT_EQ(failed.message().rfind("RADNA LISTA PROIZVODA NIJE ISPRAVNA;", 0), 0u) << failed.message();
        EXPECT_FALSE(std::filesystem::exists(run().list));
        EXPECT_FALSE(std::filesystem::exists(run().side));
        for (const char* alias : {"oSTAVKE", "CSTAVKE", "REGK", "OPIS", "DOD", "REZERVE"})
            EXPECT_EQ(xbase::area(alias), nullptr) << alias << " left open";
        ASSERT_TRUE(planning::build_work_list(the_order(), run(), told).ok());
        // No blank record of an append whose values could not be written;
        // the records are those of a build without failure.
        std::vector<std::string> now = stored_records(testsupport::slurp(rez));
        const auto blank = std::remove_if(now.begin(), now.end(), [](const std::string& r) {
            return r.find_first_not_of(' ') == std::string::npos;
        });
        EXPECT_EQ(now.end() - blank, 0) << at;
        now.erase(blank, now.end());
        EXPECT_EQ(now, stored_records(rez_after)) << at;
        const std::string list = testsupport::slurp(run().list);
        EXPECT_TRUE(list == first_list || list == second_list);
    }
    reset();
}

// The core's outcomes: the first table that cannot be opened is named and no
// list is left, also when the list of an earlier build was there.
TEST_F(WorkListBytesTest, ATableThatCannotBeOpenedIsNamedAndLeavesNoList) {
    planning::WorkListOutcome told;
    ASSERT_TRUE(planning::build_work_list(the_order(), run(), told).ok());
    ASSERT_TRUE(std::filesystem::exists(run().list));
    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    for (const auto& [file, name] : std::vector<std::pair<std::string, std::string>>{
             {"CT_01.DBF", "1.STAVKE DOKUMENTA"},
             {"OS_01.DBF", "2.REGISTAR ARTIKALA"},
             {"CO_01.DBF", "3.OPIS ARTIKALA"},
             {"CC_01.DBF", "4.NARUČIOC"},
             {docs::kReservationsFile, "5.REZERVISANO"}}) {
        SCOPED_TRACE(file);
        xbase::UseResult held = xbase::use(tables::data_path(file), "HELD", exclusive);
        ASSERT_TRUE(held);
        const int selected = xbase::selected();
        told = {};
        const ops::Outcome o = planning::build_work_list(the_order(), run(), told);
        EXPECT_EQ(o.kind(), ops::Outcome::Kind::Busy);
        EXPECT_EQ(o.message(), name);
        EXPECT_EQ(xbase::selected(), selected);
        EXPECT_FALSE(std::filesystem::exists(run().list));
        EXPECT_FALSE(std::filesystem::exists(run().side));
        EXPECT_TRUE(told.corrections.empty());
    }
}

}  // namespace
