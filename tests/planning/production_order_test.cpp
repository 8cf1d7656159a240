// The production order made from a customer order, and its deletion.
#include <gtest/gtest.h>

#include "planning/production_order.h"
#include "planning_fixture.h"

namespace {

using namespace plantest;

class ProductionOrderTest : public PlanningTest {
protected:
    // Order 0001 with two items and its special data; order 0002 with one item.
    void two_orders() {
        order("0001", "order-0001");
        special("0001", "order-0001");
        items("0001", "order-0001", {{"00101", 10, 3, 7, 100, "line-1"}, {"00102", 4, 0, 0, 25.5, "line-2"}});
        order("0002", "order-0002");
        items("0002", "order-0002", {{"00103", 2, 0, 2, 10, "line-3"}});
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
        double produce, ordered, value;
    };
    std::vector<Line> lines;
    each("XT_01.DBF", [&lines](xbase::WorkArea& a) {
        EXPECT_EQ(a.str("BRJ0_"), "C01-0001    ");
        EXPECT_EQ(a.str("ZNAK_"), "R") << "the first character of the item's";
        EXPECT_EQ(text::trim(a.str("DOBO_")), "V1");
        lines.push_back({text::trim(a.str("ROBS_")), a.num("KOLI_"), a.num("EXTD_"), a.num("VRED_VPR_")});
    });
    ASSERT_EQ(lines.size(), 2u);
    // 10 ordered, 7 missing: 7 to produce at 100; nothing missing recorded: the ordered 4.
    EXPECT_EQ(lines[0].article, "00101");
    EXPECT_DOUBLE_EQ(lines[0].produce, 7);
    EXPECT_DOUBLE_EQ(lines[0].ordered, 10);
    EXPECT_DOUBLE_EQ(lines[0].value, 700);
    EXPECT_DOUBLE_EQ(lines[1].produce, 4);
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
    {
        xbase::UseResult other = xbase::use(tables::data_path("CC_01.DBF"), "OTHER", exclusive);
        ASSERT_TRUE(other);
        stand_on("0001");
        ui_->answer_yes();
        planning::PN1_NAPRAVI();
        xbase::close_area("OTHER");
        xbase::close_area("oSPISAK");
    }
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].lines[1], "Ko iz narudžbine");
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
