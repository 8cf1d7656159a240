// The period pick list: the bounds of each period and the pick window.
#include <gtest/gtest.h>

#include "list_ops_fixture.h"
#include "orders/list_operations.h"
#include "orders/list_operations_period.h"
#include "platform/dialogs/keys.h"

namespace lotest {
namespace {

using K = orders::PeriodChoice::Kind;

// Today is passed in, so the cases do not depend on the clock. They cover the turns where date
// arithmetic slips: 1 March of a leap year, 1 January, and a 31st whose previous month is shorter.
TEST(ListOpsPeriodBounds, EachLabelGivesItsDays) {
    struct Case {
        const char* label;
        xbase::Date today, first, last;
        // Condition is the default, so only the rows that expect All or Unknown name a kind.
        K kind = K::Condition;
    };
    const xbase::Date none = xbase::empty_date();
    // Past periods are whole: from 5 January 2025 the previous quarter is 1 October to 31 December
    // 2024. Current ones stop at today: 20 May 2025 gives 1 to 20 May for the month and starts the
    // quarter on 1 April. All dates still carry bounds, the whole current year.
    const Case cases[] = {
        {"Juče", day(2024, 3, 1), day(2024, 2, 29), day(2024, 2, 29)},
        {"Juče", day(2025, 1, 1), day(2024, 12, 31), day(2024, 12, 31)},
        {"Danas", day(2025, 5, 20), day(2025, 5, 20), day(2025, 5, 20)},
        {"Prošlog meseca", day(2025, 1, 15), day(2024, 12, 1), day(2024, 12, 31)},
        {"Prošlog meseca", day(2024, 3, 31), day(2024, 2, 1), day(2024, 2, 29)},
        {"Prošlog tromesečja", day(2025, 1, 5), day(2024, 10, 1), day(2024, 12, 31)},
        {"Prošlog tromesečja", day(2025, 4, 1), day(2025, 1, 1), day(2025, 3, 31)},
        {"Ovog meseca", day(2025, 5, 20), day(2025, 5, 1), day(2025, 5, 20)},
        {"Ovog tromesečja", day(2025, 5, 20), day(2025, 4, 1), day(2025, 5, 20)},
        {"Ove godine", day(2025, 5, 20), day(2025, 1, 1), day(2025, 5, 20)},
        {"Prošle godine", day(2025, 8, 9), day(2024, 1, 1), day(2024, 12, 31)},
        {"Svi datumi", day(2025, 8, 9), day(2025, 1, 1), day(2025, 12, 31), K::All},
        {"01.03.2025-31.03.2025", day(2025, 8, 9), day(2025, 3, 1), day(2025, 3, 31)},  // kept as given
        {" .  .    -01.01.2025", day(2025, 8, 9), day(2025, 3, 1), day(2025, 3, 31), K::Unknown},
    };
    for (const Case& c : cases) {
        // The last two arguments are the period already set. The Unknown row shows that it comes
        // back untouched: its label ends in 01.01.2025, yet 1 to 31 March is expected.
        const orders::PeriodChoice p = orders::period_of(c.label, c.today, day(2025, 3, 1), day(2025, 3, 31));
        EXPECT_EQ(p.kind, c.kind) << c.label;
        EXPECT_EQ(p.first, c.first) << c.label;
        EXPECT_EQ(p.last, c.last) << c.label;
    }
    (void)none;
}

class ListOpsPeriodListTest : public ListOpsTest {
protected:
    void SetUp() override {
        ListOpsTest::SetUp();
        // Records 1 to 4 hold the numbers 3, 1, 2 and 4, so a window sorted by number would not
        // pass for one in record order.
        put('S', {{"BRJ0_", "C01-0003"}, {"DAT0_", day(2025, 3, 5)}, {"DOBS_", "0003"}, {"DOBN_", "Treći"}});
        put('S', {{"BRJ0_", "C01-0001"}, {"DAT0_", day(2025, 2, 28)}, {"DOBS_", "0001"}, {"DOBN_", "Prvi"}});
        put('S', {{"BRJ0_", "C01-0002"}, {"DAT0_", day(2025, 3, 31)}, {"DOBS_", "0002"}, {"DOBN_", "Drugi"}});
        put('S', {{"BRJ0_", "C01-0004"}});  // no date
        open_list();
        // The start is the undated record, outside March, so a list moved by a pick can be told
        // from one put back.
        list().go_to(4);
        // The bounds of a free period travel in the session beside its label.
        session::session().DATUM1 = day(2025, 3, 1);
        session::session().DATUM2 = day(2025, 3, 31);
    }
    static constexpr const char* kTitle = "IZDVOJENI DOKUMENTI ZA OBJEKAT (01)";
};

// Both edges are tested: 28 February falls out, 31 March stays in, and the undated order is left
// out, which makes two.
TEST_F(ListOpsPeriodListTest, AFreePeriodShowsItsDocumentsInRecordOrderAndThePickMovesTheList) {
    ui_->window(kTitle)
        .expect_caption("UKUPNO DOKUMENATA 2", "UKUPNO DOKUMENATA 2")
        .inspect([](dialogs::TestWindow& w) {
            const dialogs::Element* b = w.find("oBrowse");
            // Inside the lambda a failed ASSERT leaves only the lambda; it guards the dereferences
            // below, while the test itself runs on.
            ASSERT_TRUE(b);
            ASSERT_EQ(b->source->row_count(), 2);
            EXPECT_EQ(b->columns[0].heading, "DATUM");
            EXPECT_EQ(b->columns[1].text(0), "C01-0003");
            EXPECT_EQ(b->columns[0].text(1), "31.03.2025");
            EXPECT_EQ(b->columns[3].heading, "NAZIV KUPCA");
        })
        .choose_row("oBrowse", 1);
    // Rows count from 0, so row 1 is the second one. The number comes back at full field width,
    // eight characters and four blanks.
    EXPECT_EQ(orders::SPISAK_FILTER_LISTA("01.03.2025-31.03.2025"), std::optional<std::string>("C01-0002    "));
    ui_->expect_done();
    EXPECT_EQ(text::trim(list().str("BRJ0_")), "C01-0002");
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");
    EXPECT_FALSE(xbase::area("FILTERLIST"));
    EXPECT_TRUE(boxes().empty());
}

// The count of 4 includes the undated order, which no comparison with the year's bounds would let
// in.
TEST_F(ListOpsPeriodListTest, LeavingWithoutAPickPutsTheListBackAndAllDatesCountEveryRecord) {
    ui_->window(kTitle).expect_caption("UKUPNO DOKUMENATA 4", "UKUPNO DOKUMENATA 4").press("Izlaz");
    // An empty text means the window was left without a pick; nullopt is kept for a list that
    // could not be opened.
    EXPECT_EQ(orders::SPISAK_FILTER_LISTA("Svi datumi"), std::optional<std::string>(""));
    ui_->expect_done();
    EXPECT_EQ(list().recno(), 4u);
    // The call replaced the March bounds in the session. Only the months are checked, because the
    // year follows the clock.
    EXPECT_EQ(session::session().DATUM1.month(), std::chrono::January);
    EXPECT_EQ(session::session().DATUM2.month(), std::chrono::December);

    // A period without documents: the pick on an empty list takes nothing.
    session::session().DATUM1 = day(2020, 1, 1);
    session::session().DATUM2 = day(2020, 1, 31);
    ui_->window(kTitle).expect_caption("UKUPNO DOKUMENATA 0", "UKUPNO DOKUMENATA 0").press("Preuzmi;ENTER");
    EXPECT_EQ(orders::SPISAK_FILTER_LISTA("01.01.2020-31.01.2020"), std::optional<std::string>(""));
    EXPECT_EQ(list().recno(), 4u);
}

// An unknown label brings a stop box first, but the window still opens and its help can be read.
TEST_F(ListOpsPeriodListTest, HelpTextAndAnUnknownLabel) {
    ui_->window(kTitle).press("Help").press("Izlaz");
    EXPECT_EQ(orders::SPISAK_FILTER_LISTA(" .  .    -01.01.2025"), std::optional<std::string>(""));
    ui_->expect_done();
    const auto b = boxes();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].kind, dialogs::BoxKind::Stop);
    EXPECT_EQ(b[0].lines, std::vector<std::string>{"PROGRAMER"});
    EXPECT_EQ(b[1].title, "FILTER LISTA DOKUMENATA");
    EXPECT_EQ(b[1].lines, (std::vector<std::string>{
                              "Filter Lista dokumenata služi za brzo", "pronalaženje dokumenta po datumu i po",
                              "broju dokumenta jer u odnosu na Spisak", "svih dokumenata ima mali broj stavki.", "",
                              "Pronađeni dokument preuzima se u Spisak", "dokumenata sa [Enter] ili duplim levim",
                              "klikom miša ili komandnim dugmetom", "[Preuzmi]."}));
}

TEST_F(ListOpsPeriodListTest, AListThatCannotBeOpenedChangesNothing) {
    xbase::UseOptions ex;
    ex.mode = xbase::OpenMode::Exclusive;
    // The list opened by SetUp has to be closed first, or the exclusive open below would be
    // refused.
    xbase::close_all();
    xbase::UseResult held;
    auto other = xbase::WorkArea::open_detached(tables::data_path("CS_01.DBF"), ex, held);
    ASSERT_TRUE(held);
    // Area 3 is a known starting point, to show that the failed call leaves the caller's selection
    // alone.
    xbase::select(3);
    session::session().docs.Spi_dok = "CS_01.DBF";
    EXPECT_EQ(orders::SPISAK_FILTER_LISTA("Danas"), std::nullopt);
    other->close();
    EXPECT_EQ(xbase::selected(), 3);
    EXPECT_EQ(shown(), std::vector<std::string>{net("Filter Spiska dokumenata CS_01.DBF")});
}

}  // namespace
}  // namespace lotest
