// The work list of an order's products: its figures, the items' reservation
// records in the shared list, the check, and the failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "planning/work_list.h"
#include "planning_fixture.h"
#include "platform/os/folders.h"
#include "support/other_process.h"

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
          {{"00101", 5, 0}, {"00102", 5, 3, 0, 0, "link-00102"}, {"00103", 2, 0}, {"00104", 4, 0}, {"00105", 5, 8}});
    reservation("01", "00101", "item-of-another-order", 4);
    reservation("11", "00101", "material-list", 100);  // a material warehouse's record does not count
    reservation("01", "00102", "link-00102", 3, "C01-0001");
    reservation("01", "00104", "another-item", 1);      // others hold more than the stock
    reservation("01", "00103", "flag-false-counts", 0.5);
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
}

TEST_F(WorkListTest, EveryItemGetsOneReservationRecordWhoseQuantitiesTheBuildNeverRewrites) {
    article("00101", 10, "POLICA 3", "KAT-77");
    const std::string uuid = order("0001", "order-0001");
    special("0001", uuid);
    items("0001", uuid, {{"00101", 5, 0, 0, 1500, "link-a"}, {"00102", 1, 0, 0, 10, "link-b"}});
    reservation("01", "00102", "link-b", 0.75, "C01-0001");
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
    });
    ASSERT_EQ(records.size(), 2u);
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
    const auto& b = records["link-b"];
    EXPECT_EQ(b.at("KOLI_"), std::to_string(0.75)) << "the reserved quantity belongs to the reservations";
    EXPECT_EQ(b.at("DATETIME_"), "01.01.2024 10:00:00");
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
        testsupport::OtherProcess other([] {
            auto r = xbase::use(tables::data_path(docs::kReservationsFile), "hold", {xbase::OpenMode::Shared, false, {}});
            if (!r || !r.area->locate([](xbase::WorkArea& a) { return text::trim(a.str("UUID_")) == "held"; }))
                return false;
            return r.area.keep().rlock();
        });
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

}  // namespace
