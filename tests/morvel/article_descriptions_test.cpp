// The item's long description (CO_01, by LINK_) and the general description
// register SP_ROBE_O.
#include "article_test_fixture.h"

#include "articles/descriptions.h"
#include "articles/article_lookup.h"
#include "platform/os/files.h"
#include "platform/text/text.h"
#include "support/held_table.h"

namespace articletest {
namespace {

using dialogs::BoxKind;

// Every test starts on record 2 of the working table with code 00012 and oRADNA selected. The two
// helpers read the tables through an area of their own, so they see stored records and not what a
// window shows.
class DescriptionTest : public ArticleTest {
protected:
    void SetUp() override {
        ArticleTest::SetUp();
        radna().go_to(2);
        radna().put("ROBS_", "00012");
        xbase::select("oRADNA");
    }
    // The descriptions table's records: {LINK_, ROBS_, OPIS_}.
    std::vector<std::array<std::string, 3>> descriptions() {
        std::vector<std::array<std::string, 3>> out;
        auto r = xbase::use(data("CO_01.DBF"), "chk", {xbase::OpenMode::Shared, true, {}});
        // A failed open gives an empty list, which the callers' size checks then catch.
        if (!r) return out;
        for (r.area->go_top(); !r.area->eof(); r.area->skip())
            out.push_back({text::trim(r.area->str("LINK_")), r.area->str("ROBS_"), r.area->str("OPIS_")});
        xbase::close_area(*r.area);
        // Opening "chk" moved the selection, so the working table is selected again for whatever
        // the test calls next.
        xbase::select("oRADNA");
        return out;
    }
    // Texts come back untrimmed, so tests can check that blanks around a memo survive. Unlike
    // descriptions(), this does not select oRADNA again.
    std::vector<std::pair<std::string, std::string>> register_records() {
        std::vector<std::pair<std::string, std::string>> out;
        auto r = xbase::use(data("SP_ROBE_O.DBF"), "chk", {xbase::OpenMode::Shared, true, {}});
        if (!r) return out;
        for (r.area->go_top(); !r.area->eof(); r.area->skip()) out.push_back({r.area->str("ROBS_"), r.area->str("OPIS_")});
        xbase::close_area(*r.area);
        return out;
    }
};

TEST_F(DescriptionTest, FirstOpeningAppendsOnePrefilledRecordAndTheTypedTextStays) {
    // The first opening offers the register's text without its outer blanks. The second window
    // below must show the typed text instead, and the single record proves that reopening adds
    // none.
    ui_.window("OPIS ARTIKLA 00012").expect_value("OPIS_", "Mleko 2,8% mm, litar").type("OPIS_", "Mleko 3,2%").press("OK");
    articles::POZOVI_OPIS_ARTIKLA();
    ui_.window("OPIS ARTIKLA 00012").expect_value("OPIS_", "Mleko 3,2%").press("Exit");
    articles::POZOVI_OPIS_ARTIKLA();
    ui_.expect_done();
    const auto d = descriptions();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0][0], "L-2");
    EXPECT_EQ(d[0][1], "00012");
    EXPECT_EQ(d[0][2], "Mleko 3,2%");
    EXPECT_EQ(xbase::current().alias(), "ORADNA");
    EXPECT_EQ(xbase::area("Sta_memo"), nullptr);
}

TEST_F(DescriptionTest, RecordLockedByAnotherProcessGivesTheNetworkMessageAndChangesNothing) {
    ui_.window("OPIS ARTIKLA 00012").type("OPIS_", "prvi").press("OK");
    articles::POZOVI_OPIS_ARTIKLA();
    {
        // The other process keeps its record lock until this block ends, so descriptions() below
        // reads the table after the lock is gone.
        OtherProcess other([&] {
            auto r = xbase::use(data("CO_01.DBF"), "held", {});
            return r && r.area.keep().rlock();
        });
        ASSERT_TRUE(other.holding());
        radna().put("ROBS_", "00020");  // a refresh would write this
        articles::POZOVI_OPIS_ARTIKLA();
    }
    ui_.expect_done();
    // Only the first call opened a window; the locked one stopped at its box.
    EXPECT_EQ(ui_.windows().size(), 1u);
    ASSERT_FALSE(ui_.boxes().empty());
    EXPECT_EQ(ui_.boxes().back().title, "MREŽA");
    // The register's network box has three lines with the table's name in the middle; this one has
    // two.
    EXPECT_EQ(ui_.boxes().back().lines.size(), 2u);  // no table named
    const auto d = descriptions();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0][1], "00012");
    EXPECT_EQ(d[0][2], "prvi");
}

TEST_F(DescriptionTest, GeneralDescriptionReadAddsOneEmptyRecordForANewCodeAndWriteStoresTheMemo) {
    EXPECT_EQ(articles::OPIS_ARTIKLA_CITANJE("00012"), "Mleko 2,8% mm, litar");
    EXPECT_EQ(articles::OPIS_ARTIKLA_CITANJE("00020"), "");
    // Reading the same unknown code again must find the record the first read added. The register
    // then holds two records, 00012 and 00020, not three.
    EXPECT_EQ(articles::OPIS_ARTIKLA_CITANJE("00020"), "");
    EXPECT_EQ(register_records().size(), 2u);

    EXPECT_EQ(articles::OPIS_ARTIKLA_PISANJE("00020", "Hleb beli\r\n500 g"), "Hleb beli\r\n500 g");
    // Code 00031 was never read before, so the write has to add the record itself, giving three in
    // all.
    EXPECT_EQ(articles::OPIS_ARTIKLA_PISANJE("00031", "Nov"), "Nov");
    const auto recs = register_records();
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[1], (std::pair<std::string, std::string>{"00020", "Hleb beli\r\n500 g"}));
    EXPECT_EQ(recs[2], (std::pair<std::string, std::string>{"00031", "Nov"}));
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(DescriptionTest, MissingIndexIsTheDamageBoxAndNothingIsWritten) {
    std::remove(data("SP_ROBE_O.NTX").c_str());
    EXPECT_EQ(articles::OPIS_ARTIKLA_CITANJE("00012"), "");
    // With the index gone the write returns "" and not the text passed in, unlike a write refused
    // because the table is held.
    EXPECT_EQ(articles::OPIS_ARTIKLA_PISANJE("00012", "x"), "");
    ASSERT_EQ(ui_.boxes().size(), 2u);
    EXPECT_EQ(ui_.boxes()[0].title, "STOP");
    EXPECT_EQ(ui_.boxes()[0].lines, (std::vector<std::string>{"Registar opisa artikala je oštećen.",
                                                             "Iz Registra Objekata izvršiti operaciju:",
                                                             "Rekonstrukcija svih objekata"}));
    // The stored memo still has its outer blanks, so neither failed call touched it.
    EXPECT_EQ(register_records()[0].second, "  Mleko 2,8% mm, litar  ");

    // The item description still opens, with an empty text.
    ui_.window("OPIS ARTIKLA 00012").expect_value("OPIS_", "").press("OK");
    articles::POZOVI_OPIS_ARTIKLA();
    ui_.expect_done();
}

TEST_F(DescriptionTest, RegisterHeldExclusivelyGivesTheNetworkMessageAndKeepsItsText) {
    OtherProcess other([&] {
        return testsupport::hold_table(data("SP_ROBE_O.DBF"), "held", {xbase::OpenMode::Exclusive, false, {}});
    });
    ASSERT_TRUE(other.holding());
    // A write that meets a held table hands the caller's text back, so what was typed is not lost
    // to the caller even though it is not stored.
    EXPECT_EQ(articles::OPIS_ARTIKLA_PISANJE("00012", "novo"), "novo");
    // The outside editor never opens on a failed read, so nothing can be written over the text.
    articles::VI_OPIS_ARTIKLA();
    ui_.expect_done();
    // One box comes from the write and one from the failed read in VI_OPIS_ARTIKLA.
    ASSERT_EQ(ui_.boxes().size(), 2u);
    for (const auto& b : ui_.boxes()) {
        EXPECT_EQ(b.title, "MREŽA");
        ASSERT_EQ(b.lines.size(), 3u);
        EXPECT_EQ(b.lines[1], "Registar opisa artikala");
    }
    EXPECT_TRUE(ui_.windows().empty());
}

TEST_F(DescriptionTest, OutsideEditorWritesOnlyAChangedText) {
    // The title carries the code, two blanks and the name padded to 25 characters. It has a colon,
    // which the item's own description window lacks.
    ui_.window("OPIS ARTIKLA: 00012  " + text::pad_right("* 2 ARTIKAL 2 *", 25)).press("Exit");
    articles::VI_OPIS_ARTIKLA();
    ui_.window("OPIS ARTIKLA: 00012  " + text::pad_right("* 2 ARTIKAL 2 *", 25)).type("text", "Mleko novo").press("OK");
    articles::VI_OPIS_ARTIKLA();
    ui_.expect_done();
    EXPECT_EQ(register_records()[0].second, "Mleko novo");
}

}  // namespace
}  // namespace articletest
