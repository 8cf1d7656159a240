// The production order made from a customer order, and its deletion.
#include <gtest/gtest.h>

#include <optional>
#include <unordered_map>

#include "planning/production_order.h"
#include "planning_fixture.h"

namespace {

using namespace plantest;

class ProductionOrderTest : public PlanningTest {
protected:
    // Order 0001 with its special data and three items, each with an excise of
    // 2.50 per unit in EXTD_: 10 tables of which 3 are reserved from stock (7
    // to produce), 4 chairs with no reservation, 6 chests all reserved from
    // stock. Order 0002 with one item.
    void two_orders() {
        article("00101", 10);
        article("00102", 1);
        article("00104", 6);
        order("0001", "order-0001");
        special("0001", "order-0001");
        items("0001", "order-0001",
              {{"00101", 10, 3, 2.5, 100, "line-1"}, {"00102", 4, 0, 2.5, 25.5, "line-2"},
               {"00104", 6, 6, 2.5, 40, "line-4"}});
        // What the last acceptance left in the item: reserved by others, free.
        set("line-1", "RUCD_", 1.0);
        set("line-1", "PPZD_", 9.0);
        accepted("line-1", "00101", 3, 7, "C01-0001");
        accepted("line-4", "00104", 6, 0, "C01-0001");
        order("0002", "order-0002");
        items("0002", "order-0002", {{"00103", 2, 0, 2, 10, "line-3"}});
    }
    static void set(const std::string& link, const char* field, const xbase::Value& v) {
        with_table("CT_01.DBF", [&](xbase::WorkArea& a) {
            ASSERT_TRUE(a.locate([&](xbase::WorkArea& r) { return text::trim(r.str("LINK_")) == link; }));
            ASSERT_TRUE(a.rlock());
            a.put(field, v);
        });
    }
    // The item's record in the shared list as an acceptance writes it.
    static void accepted(const std::string& link, const std::string& article, double reserved, double to_produce,
                         const std::string& number, bool flag = true) {
        with_table(docs::kReservationsFile, [&](xbase::WorkArea& a) {
            ASSERT_TRUE(a.append_blank());
            a.put("BRJ0_", number);
            a.put("MAGS_", "01");
            a.put("ROBS_", article);
            a.put("UUID_", link);
            a.put("KOLI_", reserved);
            a.put("KOLP_", to_produce);
            a.put("FLAG_", flag);
            a.put("DATETIME_", "07.05.2024 10:00:00");
        });
    }
    void make(const std::string& number) {
        stand_on(number);
        ui_->answer_yes().answer_yes();
        planning::PN1_NAPRAVI();
        xbase::close_area("oSPISAK");
    }
};

TEST_F(ProductionOrderTest, TheOrderBecomesAListRecordLinesToProduceAndItsIssuerUnderItsNumber) {
    two_orders();
    make("0001");
    ui_->expect_done();
    const auto infos = boxes_of(dialogs::BoxKind::Info);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].title, "OK");
    EXPECT_EQ(infos[0].lines[0], "Napravljen je PROIZVODNI NALOG: C01-0001    ") << "the number with its blanks";

    each("XS_01.DBF", [](xbase::WorkArea& a) {
        EXPECT_EQ(a.str("BRJ0_"), "C01-0001    ");
        EXPECT_EQ(a.str("UUID_").substr(0, 10), "order-0001");
        EXPECT_EQ(a.str("ZNAK_"), "N");
        EXPECT_EQ(text::trim(a.str("STAT_")), "PP");
        EXPECT_EQ(text::trim(a.str("DOBN_")), "Prvi kupac");
        EXPECT_DOUBLE_EQ(a.num("ZBIR_"), 1234.5);
    });
    EXPECT_EQ(count("XS_01.DBF"), 1);
    struct Line {
        std::string article;
        double produce, ordered, stock, others, free, free_after, value;
    };
    std::vector<Line> lines;
    each("XT_01.DBF", [&lines](xbase::WorkArea& a) {
        EXPECT_EQ(a.str("BRJ0_"), "C01-0001    ");
        EXPECT_EQ(a.str("ZNAK_"), "R") << "the first character of the item's";
        EXPECT_EQ(text::trim(a.str("DOBO_")), "V1");
        EXPECT_DOUBLE_EQ(a.num("PPUD_"), 0) << "not written";
        lines.push_back({text::trim(a.str("ROBS_")), a.num("KOLI_"), a.num("EXTD_"), a.num("RABD_"), a.num("RUCD_"),
                         a.num("PPZD_"), a.num("INTD_"), a.num("VRED_VPR_")});
    });
    // The chests are all reserved from stock and left out. The excise of 2.50
    // per unit is no quantity: the tables' 7 come from their accepted
    // reservation, the chairs without one are produced in full.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].article, "00101");
    EXPECT_DOUBLE_EQ(lines[0].produce, 7);
    EXPECT_DOUBLE_EQ(lines[0].ordered, 10);
    EXPECT_DOUBLE_EQ(lines[0].stock, 10) << "the work list's stock";
    EXPECT_DOUBLE_EQ(lines[0].others, 1) << "the item's";
    EXPECT_DOUBLE_EQ(lines[0].free, 9) << "the item's";
    EXPECT_DOUBLE_EQ(lines[0].free_after, 7) << "the work list's: 10 free less the 3 reserved";
    EXPECT_DOUBLE_EQ(lines[0].value, 700);
    EXPECT_EQ(lines[1].article, "00102");
    EXPECT_DOUBLE_EQ(lines[1].produce, 4);
    EXPECT_DOUBLE_EQ(lines[1].ordered, 4);
    EXPECT_DOUBLE_EQ(lines[1].stock, 1);
    EXPECT_DOUBLE_EQ(lines[1].others, 0);
    EXPECT_DOUBLE_EQ(lines[1].free, 0);
    EXPECT_DOUBLE_EQ(lines[1].free_after, 1);
    EXPECT_DOUBLE_EQ(lines[1].value, 102);
    each("XX_01.DBF", [](xbase::WorkArea& a) {
        EXPECT_EQ(a.str("BRJ0_"), "C01-0001    ");
        EXPECT_EQ(text::trim(a.str("NAZ0_")), "Prvi kupac d.o.o.");
        EXPECT_EQ(a.str("NOTE_"), "Dogovoreno telefonom");
        EXPECT_FALSE(a.logical("TEFE_"));
    });
    // The index files were kept current while writing.
    with_table("XS_01.DBF", [](xbase::WorkArea& a) { EXPECT_TRUE(a.seek(xbase::Value("C01-0001"))); },
               {"XS_01_B.NTX", "XS_01_D.NTX"});
    with_table("XT_01.DBF", [](xbase::WorkArea& a) { EXPECT_EQ(a.count(xbase::Scope::all()), 2u); },
               {"XT_01_B.NTX"});

    // A second one for the same order is refused and nothing changes.
    stand_on("0001");
    ui_->answer_yes();
    planning::PN1_NAPRAVI();
    ui_->expect_done();
    const auto errors = boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, "POSTOJI PROIZVODNI NALOG");
    EXPECT_EQ(errors[0].lines[0], "POSTOJI PROIZVODNI NALOG C01-0001");
    EXPECT_EQ(count("XS_01.DBF"), 1);
    EXPECT_EQ(count("XT_01.DBF"), 2);
    EXPECT_EQ(xbase::current().recno(), 1u) << "the order list stands on the order";
}

// Where the quantity to produce comes from: the item's record in the shared
// reservation list, never the item's money fields.
TEST(QuantityToProduce, TheAcceptedReservationsQuantityOrTheOrderedOne) {
    struct Case {
        std::optional<docs::ProductReservation> record;
        double produce;
        bool left_out;
    };
    const Case cases[] = {
        {std::nullopt, 10, false},                         // no record: all of it
        {docs::ProductReservation{false, 0, 0}, 10, false},  // the build's zero record
        {docs::ProductReservation{false, 4, 6}, 10, false},  // marks copied, no acceptance behind them
        {docs::ProductReservation{true, 4, 6}, 6, false},    // partly reserved: the rest
        {docs::ProductReservation{true, 10, 0}, 0, true},    // wholly reserved: left out
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(planning::quantity_to_produce(10, c.record), c.produce);
        EXPECT_EQ(planning::wholly_reserved(c.record), c.left_out);
    }
}

TEST_F(ProductionOrderTest, ThePlanTakesEachItemsReservationRecordAndLeavesOutTheWhollyReserved) {
    two_orders();
    std::unordered_map<std::string, docs::ProductReservation> read;
    with_table(docs::kReservationsFile,
               [&read](xbase::WorkArea& list) { read = docs::read_product_reservations(list, "01"); });
    EXPECT_EQ(read.size(), 2u) << "the two accepted records";
    with_table("CT_01.DBF", [&read](xbase::WorkArea& items) {
        std::unordered_map<std::string, docs::ProductReservation> rez = read;
        const planning::ProductionPlan plan = planning::plan_production(items, "order-0001", rez);
        EXPECT_EQ(plan.items, 3u);
        ASSERT_EQ(plan.lines.size(), 2u);
        EXPECT_EQ(plan.lines[0].item, 1u);
        EXPECT_DOUBLE_EQ(plan.lines[0].produce, 7);
        EXPECT_DOUBLE_EQ(plan.lines[1].produce, 4);
        EXPECT_FALSE(plan.all_reserved());
        // The chests' order alone would need no production order.
        rez["line-1"] = docs::ProductReservation{true, 10, 0};
        rez["line-2"] = docs::ProductReservation{true, 4, 0};
        EXPECT_TRUE(planning::plan_production(items, "order-0001", rez).all_reserved());
        EXPECT_FALSE(planning::plan_production(items, "no-such-order", rez).all_reserved()) << "no items";
    });
}

// The writing core on its tables: the lines' stock and free stock after come
// from the work-list figures it is given; a wholly reserved order writes nothing.
TEST_F(ProductionOrderTest, TheWritingCoreTakesTheWorkListsFiguresAndWritesNothingWhenAllIsReserved) {
    two_orders();
    article("00104", 6);
    order("0003", "order-0003");
    items("0003", "order-0003", {{"00104", 6, 6, 2.5, 40, "line-5"}});
    accepted("line-5", "00104", 6, 0, "C01-0003");
    const auto use = [](const std::string& file, const char* alias, std::vector<std::string> indexes = {}) {
        xbase::UseOptions o;
        for (std::string& i : indexes) o.indexes.push_back(tables::data_path(i));
        xbase::UseResult r = xbase::use(tables::data_path(file), alias, o);
        EXPECT_TRUE(r) << file << ": " << r.reason;
        return r;
    };
    auto list = use("XS_01.DBF", "PN1", {"XS_01_B.NTX", "XS_01_D.NTX"});
    auto lines = use("XT_01.DBF", "PN2", {"XT_01_B.NTX"});
    auto issuer = use("XX_01.DBF", "PN3", {"XX_01.NTX"});
    auto items = use("CT_01.DBF", "oSTAVKE");
    auto special = use("CC_01.DBF", "CCPN3");
    auto rez = use(docs::kReservationsFile, "PN1REZ");
    auto orders = use("CS_01.DBF", "oSPISAK", {"CS_01_B.NTX", "CS_01_D.NTX"});
    ASSERT_TRUE(list && lines && issuer && items && special && rez && orders);
    const planning::ProductionOrderTables t{*list.area, *lines.area, *issuer.area, *items.area, *special.area,
                                            *rez.area};
    planning::ProductionState st;
    st.MAG = "01";
    st.work_list = {{"line-1", {33, 22}}, {"line-2", {11, 5}}};

    ASSERT_TRUE(orders.area->seek(xbase::Value("C01-0003")));
    const planning::WriteOutcome none = planning::write_production_order(t, *orders.area, st);
    EXPECT_TRUE(none.all_reserved);
    EXPECT_FALSE(none.written);
    EXPECT_EQ(list.area->reccount(), 0u);

    ASSERT_TRUE(orders.area->seek(xbase::Value("C01-0001")));
    const planning::WriteOutcome made = planning::write_production_order(t, *orders.area, st);
    EXPECT_TRUE(made.written);
    EXPECT_FALSE(made.all_reserved);
    EXPECT_EQ(made.lines, 2u);
    EXPECT_TRUE(made.issuer);
    std::vector<std::vector<double>> got;
    for (lines.area->go_top(); !lines.area->eof(); lines.area->skip())
        got.push_back({lines.area->num("KOLI_"), lines.area->num("EXTD_"), lines.area->num("RABD_"),
                       lines.area->num("RUCD_"), lines.area->num("PPZD_"), lines.area->num("INTD_")});
    EXPECT_EQ(got, (std::vector<std::vector<double>>{{7, 10, 33, 1, 9, 22}, {4, 4, 11, 0, 0, 5}}));
}

// Every product reserved from stock: no production order, a box of ours in
// the session's language.
TEST_F(ProductionOrderTest, AnOrderWhoseEveryProductIsReservedGetsNoProductionOrder) {
    article("00104", 6);
    order("0003", "order-0003");
    items("0003", "order-0003", {{"00104", 6, 6, 2.5, 40, "line-5"}});
    accepted("line-5", "00104", 6, 0, "C01-0003");
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Serbian");
        session::session().language = english ? "ENG-YES" : "";
        first_box_ = ui_->boxes().size();
        stand_on("0003");
        ui_->answer_yes();  // the explanation; no second question
        planning::PN1_NAPRAVI();
        xbase::close_area("oSPISAK");
        ui_->expect_done();
        const auto infos = boxes_of(dialogs::BoxKind::Info);
        ASSERT_EQ(infos.size(), 1u);
        EXPECT_EQ(infos[0].title, english ? "PRODUCTION ORDER" : "PROIZVODNI NALOG");
        EXPECT_EQ(infos[0].lines, english ? (std::vector<std::string>{"ALL PRODUCTS ARE RESERVED FROM STOCK", " ",
                                                                      "All products of the customer's order number: C01-0003",
                                                                      "are reserved from the finished-goods stock.",
                                                                      "There is nothing to produce:",
                                                                      "no production order is made."})
                                          : (std::vector<std::string>{"SVI PROIZVODI SU REZERVISANI SA ZALIHA", " ",
                                                                      "Svi proizvodi iz narudžbenice kupca broj: C01-0003",
                                                                      "rezervisani su sa zaliha gotovih proizvoda.",
                                                                      "Nema proizvoda za proizvodnju:",
                                                                      "proizvodni nalog se ne pravi."}));
        EXPECT_TRUE(boxes_of(dialogs::BoxKind::Error).empty());
        EXPECT_EQ(count("XS_01.DBF"), 0);
        EXPECT_EQ(count("XT_01.DBF"), 0);
        EXPECT_EQ(count("XX_01.DBF"), 0);
    }
    session::session().language.clear();
}

TEST_F(ProductionOrderTest, AFailedLineRemovesEverythingAlreadyWritten) {
    two_orders();
    // The second item's value does not fit the line's field.
    items("0001", "order-0001", {{"00104", 9999999, 0, 9999999, 99999999, "line-big"}});
    make("0001");
    const auto errors = boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].lines[0], "PROIZVODNI NALOG NIJE NAPRAVLJEN");
    EXPECT_TRUE(boxes_of(dialogs::BoxKind::Info).empty());
    EXPECT_EQ(count("XS_01.DBF"), 0);
    EXPECT_EQ(count("XT_01.DBF"), 0);
    EXPECT_EQ(count("XX_01.DBF"), 0);
    // Nothing stands in the way of making it once the item is right.
    ui_->expect_done();
}

TEST_F(ProductionOrderTest, ARefusedAppendRemovesTheListRecord) {
    two_orders();
    xbase::UseResult other = xbase::use(tables::data_path("XT_01.DBF"), "OTHER");
    ASSERT_TRUE(other);
    ASSERT_TRUE(other.area->flock());
    make("0001");
    xbase::close_area("OTHER");
    EXPECT_EQ(boxes_of(dialogs::BoxKind::Error).size(), 1u);
    EXPECT_EQ(count("XS_01.DBF"), 0);
    make("0001");
    EXPECT_EQ(count("XS_01.DBF"), 1) << "a removed attempt does not count as a production order";
}

TEST_F(ProductionOrderTest, ABusyTableIsNamedAndNoAnswerWritesNothing) {
    two_orders();
    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    // The special data are read by the work list's build first, the
    // production order's own tables after it.
    const std::pair<const char*, const char*> busy[] = {{"CC_01.DBF", "4.NARUČIOC"}, {"XX_01.DBF", "Dodatno za nalog"}};
    for (const auto& [table, named] : busy) {
        SCOPED_TRACE(table);
        first_box_ = ui_->boxes().size();
        xbase::UseResult other = xbase::use(tables::data_path(table), "OTHER", exclusive);
        ASSERT_TRUE(other);
        stand_on("0001");
        ui_->answer_yes();
        planning::PN1_NAPRAVI();
        xbase::close_area("OTHER");
        xbase::close_area("oSPISAK");
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_EQ(boxes()[1].lines[1], named);
    }
    stand_on("0001");
    ui_->answer_yes().answer_no();
    planning::PN1_NAPRAVI();
    ui_->expect_done();
    EXPECT_EQ(count("XS_01.DBF"), 0);
    EXPECT_EQ(count("XT_01.DBF"), 0);
}

TEST_F(ProductionOrderTest, DeletingAsksTheCodeAndTheQuestionAndKeepsOtherOrders) {
    two_orders();
    make("0002");
    make("0001");
    ASSERT_EQ(count("XT_01.DBF"), 3);
    stand_on("0001");
    ui_->cancel_code();
    EXPECT_FALSE(planning::PN1_OBRISI());
    ui_->answer_code("POTVRDA").answer_no();
    EXPECT_FALSE(planning::PN1_OBRISI());
    EXPECT_EQ(count("XT_01.DBF"), 3);
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(planning::PN1_OBRISI());
    ui_->expect_done();
    const auto question = boxes_of(dialogs::BoxKind::Question);
    ASSERT_FALSE(question.empty());
    EXPECT_EQ(question.back().lines, (std::vector<std::string>{"Brisanje proizvodnog naloga C01-0001    ",
                                                            "Delete production order C01-0001    "}));
    EXPECT_TRUE(question.back().deletion);
    EXPECT_EQ(boxes().back().title, "PROIZVODNI NALOG JE OBRISAN");
    EXPECT_EQ(boxes().back().lines[0], "Obrisan je Proizvodni nalog broj: C01-0001    ");
    EXPECT_EQ(count("XS_01.DBF"), 1);
    EXPECT_EQ(count("XT_01.DBF"), 1);
    EXPECT_EQ(count("XX_01.DBF"), 0);
    // The other order's production order keeps its place in the index after the pack.
    with_table("XT_01.DBF", [](xbase::WorkArea& a) {
        EXPECT_TRUE(a.seek(xbase::Value("C01-0002")));
        EXPECT_EQ(text::trim(a.str("ROBS_")), "00103");
    }, {"XT_01_B.NTX"});
    // With none left, deleting again says so and packs nothing; the order can be made again.
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_FALSE(planning::PN1_OBRISI());
    EXPECT_EQ(boxes().back().lines[0], "Ne postoji proizvodni nalog za narudžbenicu C01-0001");
    xbase::close_area("oSPISAK");
    make("0001");
    EXPECT_EQ(count("XS_01.DBF"), 2);
}

TEST_F(ProductionOrderTest, DeletingWithTheLinesInUseDeletesNothing) {
    two_orders();
    make("0001");
    xbase::UseResult other = xbase::use(tables::data_path("XT_01.DBF"), "OTHER");
    ASSERT_TRUE(other);
    stand_on("0001");
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_FALSE(planning::PN1_OBRISI());
    EXPECT_EQ(boxes().back().lines[1], "Stavke naloga");
    xbase::close_area("OTHER");
    EXPECT_EQ(count("XS_01.DBF"), 1);
    EXPECT_EQ(count("XT_01.DBF"), 2);
}

}  // namespace
