// The printout of a reservation or order list through the report manager, as
// the archives and a sibling program call it: the lines of the list alone, the
// kind's titles, prices hidden or divided by the settings rate in the report's
// copy only, the issuer of the production order, and what a missing template,
// an unknown action or a busy lines table give.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "archive_fixture.h"
#include "docs/requisitions/material_list_report.h"
#include "list_template.h"
#include "platform/report/fr_output.h"

namespace {

using archtest::day;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The texts a preview would show, in order.
class Shown : public report::fr::Presenter {
public:
    // Each preview replaces the texts of the one before, so a test sees only the latest report,
    // while the counter runs on.
    void preview(const report::fr::PreparedReport& r, const report::fr::PreviewOptions&) override {
        ++previews;
        texts.clear();
        for (const auto& page : r.pages)
            for (const auto& item : page.items)
                if (item.kind == report::fr::Item::Kind::text) texts.push_back(item.text);
    }
    // Reports success without a printer and leaves texts alone, so after a print they still hold
    // the last preview.
    report::fr::PrintOutcome print(const report::fr::PreparedReport&, bool, bool) override {
        ++prints;
        return report::fr::PrintOutcome::printed;
    }
    // Picks out the rows for list lines, which begin with "red " in the report; titles and other
    // texts are dropped.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& t : texts)
            if (t.starts_with("red ")) out.push_back(t);
        return out;
    }
    int previews = 0, prints = 0;
    std::vector<std::string> texts;
};

// Sets up the same list X01-0012 in book 1 (reservations) and book 2 (orders), with the report
// template in the program folder. Reports go to shown_ instead of a window or printer. A test
// calls stand_on() first, because the print routines work on the selected list.
class ListReport : public archtest::ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        std::filesystem::create_directories(program_dir_ + "/REPORT");
        write_program_file(std::string("REPORT/") + docs::kListTemplate, archtest::kListTemplate);
        for (const char* book : {"1", "2"}) {
            put(std::string(book) + "S_01.DBF", {{"BRJ0_", "X01-0012    "}, {"DAT0_", day(2024, 5, 7)}});
            // The number is written without padding here and with a leading space for M0002 below;
            // both lines still belong to list X01-0012. M0009 has another number and must not
            // appear.
            put(std::string(book) + "T_01.DBF", {{"BRJ0_", "X01-0012"}, {"ROBS_", "M0001"}, {"CENA_VPR_", 100.0},
                                                 {"VRED_NAB_", 250.0}});
            put(std::string(book) + "T_01.DBF", {{"BRJ0_", "X01-0013    "}, {"ROBS_", "M0009"}});
            put(std::string(book) + "T_01.DBF", {{"BRJ0_", " X01-0012   "}, {"ROBS_", "M0002"}, {"CENA_VPR_", 1.0}});
        }
        put("XX_01.DBF", {{"BRJ0_", "X01-0012"}, {"NAZ1_", "Pogon stolarije"}});
        // Boxes raised during the setup are not counted by the checks that start from here.
        first_box_ = ui_->boxes().size();
    }
    void stand_on(const std::string& file) {
        // Closes the earlier list before the next one is opened under the same alias.
        list_.reset();
        auto r = xbase::use(tables::data_path(file), "xSPISAK", {});
        ASSERT_TRUE(r);
        xbase::select(r.area->number());
        list_ = std::move(r.area);
    }
    void TearDown() override {
        list_.reset();
        ArchiveTest::TearDown();
    }
    Shown shown_;
    // Declared after shown_, so it is destroyed while the presenter it refers to still exists.
    report::fr::ScopedPresenter scoped_{shown_};
    xbase::AreaHandle list_;
};

TEST_F(ListReport, TheListsLinesWithTheKindsTitlesAndTheIssuer) {
    struct Case {
        const char* file;
        // A default argument is not available through a function pointer, so the action word is
        // passed explicitly.
        bool (*print)(const std::string&);
        const char* title;
    };
    const std::vector<Case> cases = {
        {"1S_01.DBF", docs::PRINT_REZERVACIJE, "LISTA MATERIJALA ZA REZERVISANJE NA ZALIHAMA"},
        {"2S_01.DBF", docs::PRINT_PORUDZBINA, "LISTA MATERIJALA KOJI NEDOSTAJE NA ZALIHAMA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        stand_on(c.file);
        EXPECT_TRUE(c.print("PREGLED"));
        EXPECT_THAT(shown_.texts, ::testing::Contains(c.title));
        EXPECT_THAT(shown_.texts, ::testing::Contains(HasSubstr("X01-0012")));
        EXPECT_THAT(shown_.texts, ::testing::Contains(HasSubstr("izdaje Pogon stolarije")));
        EXPECT_THAT(shown_.lines(), ElementsAre(HasSubstr("M0001"), HasSubstr("M0002")));
        EXPECT_EQ(xbase::current().number(), list_->number()) << "the caller's list selected again";
        EXPECT_EQ(list_->recno(), 1u);
    }
    EXPECT_EQ(shown_.previews, 2);
    // The other action word goes to print and not to preview, which leaves the preview count of 2
    // checked above as it was.
    EXPECT_TRUE(docs::PRINT_PORUDZBINA("STAMPA..."));
    EXPECT_EQ(shown_.prints, 1);
    // This is the fixture's list of message boxes, not the presenter shown_: a successful report
    // raises none.
    EXPECT_TRUE(shown().empty());
}

// With a rate of 117.5 the price 100 becomes 0,85 and the value 250 becomes 2,13. A rate of 0.5 is
// ignored; dividing by it would have given 200 and 500. Hidden prices print as 0 even when a rate
// is set.
TEST_F(ListReport, PricesAreHiddenOrDividedInTheReportsCopyOnly) {
    stand_on("1S_01.DBF");
    struct Case {
        const char* settings;
        const char* first_line;
    };
    const std::vector<Case> cases = {
        {"", "red M0001 100 250"},
        {"[RECEPTURA]\r\ndevizni_kurs=117.5\r\n", "red M0001 0,85 2,13"},
        {"[RECEPTURA]\r\ndevizni_kurs=0.5\r\n", "red M0001 100 250"},
        {"[PARNOK.EXE]\r\nne_prikazuj_cene=.T.\r\n[RECEPTURA]\r\ndevizni_kurs=117.5\r\n", "red M0001 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        write_data_file("VENTORIX.INI", c.settings);
        // Called without an action word, the routine previews, which is what fills the lines read
        // below.
        EXPECT_TRUE(docs::PRINT_REZERVACIJE());
        ASSERT_FALSE(shown_.lines().empty());
        EXPECT_EQ(shown_.lines().front(), c.first_line);
    }
    EXPECT_DOUBLE_EQ(num(rows("1T_01.DBF")[0], "CENA_VPR_"), 100.0) << "the stored lines never change";
}

// The return value does not tell whether a report was shown: an unknown action and a missing
// template both give an error box and true, and only the busy lines table gives false.
TEST_F(ListReport, WhatStopsTheReport) {
    stand_on("1S_01.DBF");
    EXPECT_TRUE(docs::PRINT_REZERVACIJE(""));
    EXPECT_THAT(errors(), ElementsAre("Programer"));
    EXPECT_EQ(shown_.previews, 0);

    {
        // Held exclusively for this block only; the table has to be free again before the template
        // case below.
        auto held = hold("1T_01.DBF", xbase::OpenMode::Exclusive);
        first_box_ = ui_->boxes().size();
        EXPECT_FALSE(docs::PRINT_REZERVACIJE());
        EXPECT_THAT(shown(), ElementsAre(HasSubstr("REZERVACIJE")));
    }

    std::filesystem::remove(program_dir_ + "/REPORT/" + docs::kListTemplate);
    first_box_ = ui_->boxes().size();
    EXPECT_TRUE(docs::PRINT_REZERVACIJE("PREGLED"));
    ASSERT_EQ(boxes_of(dialogs::BoxKind::Error).size(), 1u);
    EXPECT_EQ(boxes_of(dialogs::BoxKind::Error)[0].title, "Ne postoji report fajl:");
    EXPECT_EQ(shown_.previews, 0) << "no report without its template";
}

// Only the exact word PORUDZBINA gives the order title. A lower-case spelling, an empty word or an
// unknown one falls back to the reservation title.
TEST_F(ListReport, TheKindWordIsComparedExactly) {
    EXPECT_THAT(docs::list_texts("PORUDZBINA", "t").naslov_obrasca1, "LISTA MATERIJALA KOJI NEDOSTAJE NA ZALIHAMA");
    for (const char* other : {"porudzbina", "", "REZERVACIJA"})
        EXPECT_EQ(docs::list_texts(other, "t").naslov_obrasca1, "LISTA MATERIJALA ZA REZERVISANJE NA ZALIHAMA") << other;
    // The time is passed in as text and ends the sentence unchanged, so the check does not depend
    // on the clock.
    EXPECT_TRUE(docs::list_texts("PORUDZBINA", "07.05.2024 10:11:12").tekst.ends_with("ove liste je: 07.05.2024 10:11:12"));
}

}  // namespace
