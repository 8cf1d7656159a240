// The due date of an item line from a number of days, by document kind.
#include "docs/lists/item_valuta.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/folders_fixture.h"
#include "tables/layouts.h"

namespace {

// Drives VALUTA_DANI through a scripted window and checks what it writes to the item line. The
// fixture opens a list table and a line table with one blank row each; a test fills them, sets
// REFERAT, and run() presses the button with the typed answer queued beforehand. The routine takes
// its start date from the oSPISAK row and leaves its result in the oRADNA row, so both aliases
// must be open first. The parsing of the answer is also tested alone, without tables or a window.
xbase::Date ymd(int y, unsigned m, unsigned d) {
    return xbase::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

class ItemValutaTest : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        session::reset_session();
        open("CS_01.DBF", "oSPISAK", tables::NARU_SPISAK1());
        open("rrLINE.DBF", "oRADNA", tables::NARU_STAVKE1());
    }
    void TearDown() override {
        // The open tables lie in temp_dir_, so they are closed before the base fixture's teardown.
        xbase::close_all();
        FoldersTest::TearDown();
    }
    void open(const std::string& name, const std::string& alias, const xbase::Structure& layout) {
        const std::string path = os::join(temp_dir_, name);
        xbase::create_table(path, layout);
        auto r = xbase::use(path, alias, {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        // The one blank row becomes the current record; without it the tests' put() calls and the
        // routine would have no row to work on.
        ASSERT_TRUE(r.area.keep().append_blank());
    }
    xbase::WorkArea& line() { return *xbase::area("oRADNA"); }

    // Runs the routine from a button of a window whose other field is the
    // focus target; gives the element holding the focus afterwards.
    std::string run(const std::optional<std::string>& answer) {
        dialogs::Dialog d;
        d.title = "STAVKA";
        d.add(dialogs::entry(dialogs::grid(0, 0, 10, 1), [] { return std::string(); }, [](const std::string&) {}))
            .with_id("oValuta");
        d.add(dialogs::push_button(dialogs::grid(2, 0, 10, 1), "Dani",
                                   [](dialogs::Window& w) { docs::VALUTA_DANI(w, "oValuta", [] { ++tones; }); }))
            .with_id("oDani");
        std::string focused;
        // The script is queued before read() runs the window. Focus is taken after the press and
        // before the close, while the window still has one.
        ui_.window("STAVKA").press("oDani").inspect([&](dialogs::TestWindow& w) { focused = w.focused(); }).close();
        if (answer) ui_.answer_text(*answer);
        dialogs::read(d);
        ui_.expect_done();
        return focused;
    }

    // Static, so that the captureless tone callback can reach it; it outlives a single run, hence
    // the reset before each case.
    static inline int tones = 0;
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

TEST_F(ItemValutaTest, KindsAndAnswersGiveTheirDueDates) {
    // The old date differs from both list dates, so a copied date can be told from an untouched
    // one.
    const xbase::Date first = ymd(2024, 3, 1), second = ymd(2024, 3, 10), old = ymd(2023, 1, 1);
    struct Case {
        const char* kind;
        std::optional<std::string> answer;  // nothing: no question may be asked
        xbase::Date due;                    // the line's VAL1_ afterwards
        bool dates_copied;
    } cases[] = {
        {"NARUDZBENICA KUPCA", std::nullopt, old, false},
        {"FAKTURA", "30", ymd(2024, 3, 31), true},
        {"FAKTURA USLUGA", "1", ymd(2024, 3, 2), true},
        {"PROIZVODNI NALOG", "365", ymd(2025, 3, 1), true},  // over a leap day
        {"KALKULACIJA", "30", ymd(2024, 4, 9), true},
        {"FAKTURA", "AB", first, true},        // no number: 0 days
        {"FAKTURA", "7.9", ymd(2024, 3, 8), true},  // whole days only
        {"FAKTURA", "-5", ymd(2024, 2, 25), true},
    };
    for (const Case& c : cases) {
        session::session().REFERAT = c.kind;
        xbase::WorkArea& spisak = *xbase::area("oSPISAK");
        spisak.put("DAT0_", first);
        spisak.put("DAT1_", second);
        line().put("DAT0_", old);
        line().put("DAT1_", old);
        line().put("VAL1_", old);
        tones = 0;
        EXPECT_EQ(run(c.answer), "oValuta") << c.kind;
        EXPECT_EQ(tones, 1);
        EXPECT_EQ(line().date("VAL1_"), c.due) << c.kind << " " << c.answer.value_or("");
        EXPECT_EQ(line().date("DAT0_"), c.dates_copied ? first : old) << c.kind;
        EXPECT_EQ(line().date("DAT1_"), c.dates_copied ? second : old) << c.kind;
    }
}

// Blank text differs from text without a number: "AB" counts as 0 days and copies the dates, while
// spaces leave the line as it was.
TEST_F(ItemValutaTest, BlankAnswerOrNoStartDateLeaveNoWrongDate) {
    session::session().REFERAT = "FAKTURA";
    line().put("VAL1_", ymd(2023, 1, 1));
    xbase::area("oSPISAK")->put("DAT0_", ymd(2024, 3, 1));
    EXPECT_EQ(run("   "), "oDani");  // nothing changes, the focus stays
    EXPECT_EQ(line().date("VAL1_"), ymd(2023, 1, 1));
    EXPECT_EQ(line().date("DAT0_"), xbase::empty_date());

    // A document without a date has nothing to count from.
    xbase::area("oSPISAK")->put("DAT0_", xbase::empty_date());
    EXPECT_EQ(run("30"), "oValuta");
    // The earlier due date of 2023 is replaced by an empty one, not kept.
    EXPECT_EQ(line().date("VAL1_"), xbase::empty_date());
}

TEST(ItemValutaDays, LeadingNumberOfTheAnswer) {
    EXPECT_EQ(docs::days_of_answer(" 45"), 45);
    EXPECT_EQ(docs::days_of_answer("12x"), 12);
    EXPECT_EQ(docs::days_of_answer("x12"), 0);
    EXPECT_EQ(docs::days_of_answer("+3"), 3);
    EXPECT_EQ(docs::days_of_answer(""), 0);
    // Forty nines would overflow an integer; the result stops at 999999.
    EXPECT_EQ(docs::days_of_answer(std::string(40, '9')), 999999);
}

}  // namespace
