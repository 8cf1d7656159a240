// Duplicating an order: its list record, special data, items and descriptions
// under a new number and new identities.
#include <gtest/gtest.h>

#include "docs/base/list_ops_common.h"
#include "list_ops_fixture.h"
#include "orders/list_operations.h"

namespace lotest {
namespace {

class ListOpsCopyTest : public ListOpsTest {
protected:
    void SetUp() override {
        ListOpsTest::SetUp();
        order("0001");
        put('S', {{"BRJ0_", "C01-0005"}, {"DAT0_", day(2024, 3, 1)}, {"DOBS_", "0042"}, {"DOBN_", "Kupac doo"},
                  {"ZNAK_", "X"}, {"STAT_", "U RADU"}, {"FLAG_", "a"}, {"ZBIR_", 500.0}, {"PDV2_", 120.0},
                  {"UUID_", "src"}});
        // Two items of the same article, each with its own description.
        for (const char* link : {"L1", "L2"}) {
            put('T', {{"BRJ0_", "C01-0005"}, {"DAT0_", day(2024, 3, 1)}, {"ROBS_", "00010"}, {"KOLI_", 2.0},
                      {"CENA_FBR_", 125.0}, {"UUID_", "src"}, {"LINK_", link}});
            put('O', {{"BRJ0_", "C01-0005"}, {"ROBS_", "00010"}, {"UUID_", "src"}, {"LINK_", link},
                      {"OPIS_", std::string("opis ") + link}});
        }
        put('T', {{"ROBS_", "00099"}, {"UUID_", "src"}});  // emptied in the form
        put('T', {{"BRJ0_", "C01-0005"}, {"ROBS_", "00077"}, {"UUID_", "other"}, {"LINK_", "L9"}});
        put('C', {{"BRJ0_", "C01-0005"}, {"UUID_", "src"}});
        open_list();
        list().go_to(2);
    }
};

TEST_F(ListOpsCopyTest, CopiesEveryRowOfTheSourceIdentityUnderNewNumberAndIdentities) {
    ui_->answer_text("12").answer_yes();
    EXPECT_TRUE(orders::SPISAK_DUPLIRANJE_DOKUMENTA());
    ui_->expect_done();
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "prompt Dupliranje: [Duplira se dokument broj 0005 u novi broj:]",
                           "question COPY - DUPLIKAT: [Duplira se dokument broj C01-0005] [u duplikat dokument broj "
                           "C01-0012] []",
                           "info COPY - DUPLIKAT: [Dupliran je dokument broj C01-0005] [u novi dokument sa brojem "
                           "C01-0012] [ ] [Kopija je identična sa originalom] [pa podatke kopije treba izmeniti.] []",
                       }));
    EXPECT_EQ(text::trim(list().str("BRJ0_")), "C01-0012") << "the list stands on the copy";
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");

    const auto s = rows('S');
    ASSERT_EQ(s.size(), 3u);
    const Fields& c = s[2];
    const std::string uuid = text_of(c, "UUID_");
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_EQ(c.at("DAT0_").date(), docs::today_date());
    EXPECT_EQ(trimmed(c, "ZNAK_"), "COPY");
    for (const char* same : {"DOBS_", "DOBN_", "STAT_", "FLAG_"}) EXPECT_EQ(c.at(same), s[1].at(same)) << same;
    EXPECT_EQ(c.at("ZBIR_").number(), 500);
    EXPECT_EQ(c.at("PDV2_").number(), 120);

    const auto cc = rows('C');
    ASSERT_EQ(cc.size(), 2u);
    EXPECT_EQ(trimmed(cc[1], "BRJ0_"), "C01-0012");
    EXPECT_EQ(text_of(cc[1], "UUID_"), uuid);

    std::vector<Fields> items, memos;
    for (const Fields& f : rows('T'))
        if (text_of(f, "UUID_") == uuid) items.push_back(f);
    for (const Fields& f : rows('O'))
        if (text_of(f, "UUID_") == uuid) memos.push_back(f);
    ASSERT_EQ(items.size(), 2u) << "neither the emptied row nor another order's row is copied";
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_EQ(rows('T').size(), 6u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(trimmed(items[i], "BRJ0_"), "C01-0012");
        EXPECT_EQ(items[i].at("DAT0_").date(), docs::today_date());
        EXPECT_EQ(items[i].at("KOLI_").number(), 2);
        EXPECT_EQ(items[i].at("CENA_FBR_").number(), 125);
        EXPECT_EQ(text_of(items[i], "LINK_").size(), 36u);
        // Each description follows its own item, not the first item of the article.
        EXPECT_EQ(text_of(memos[i], "LINK_"), text_of(items[i], "LINK_"));
        EXPECT_EQ(text_of(memos[i], "OPIS_"), "opis L" + std::to_string(i + 1));
        EXPECT_EQ(trimmed(memos[i], "BRJ0_"), "C01-0012");
    }
    EXPECT_NE(text_of(items[0], "LINK_"), text_of(items[1], "LINK_"));
}

TEST_F(ListOpsCopyTest, ARefusedOrCancelledCopyWritesNothingAndStaysOnTheSource) {
    struct Case {
        std::function<void(dialogs::TestUi&)> script;
        std::string last_box;
    };
    const Case cases[] = {
        {[](dialogs::TestUi& u) { u.answer_text("1"); }, "error GREŠKA: [Postoji Dokument sa brojem C01-0001]"},
        {[](dialogs::TestUi& u) { u.answer_text("0"); }, "prompt Dupliranje: [Duplira se dokument broj 0005 u novi broj:]"},
        {[](dialogs::TestUi& u) { u.answer_text("7").answer_no(); },
         "question COPY - DUPLIKAT: [Duplira se dokument broj C01-0005] [u duplikat dokument broj C01-0007] []"},
    };
    for (const Case& c : cases) {
        first_box_ = ui_->boxes().size();
        c.script(*ui_);
        EXPECT_FALSE(orders::SPISAK_DUPLIRANJE_DOKUMENTA());
        ui_->expect_done();
        EXPECT_EQ(shown().back(), c.last_box);
        EXPECT_EQ(list().recno(), 2u);
        EXPECT_EQ(rows('S').size(), 2u);
        EXPECT_EQ(rows('T').size(), 4u);
    }
}

TEST_F(ListOpsCopyTest, AnItemsTableThatCannotBeOpenedStopsTheCopyBeforeAnythingIsWritten) {
    xbase::UseOptions ex;
    ex.mode = xbase::OpenMode::Exclusive;
    xbase::UseResult held;
    auto items = xbase::WorkArea::open_detached(tables::data_path("CT_01.DBF"), ex, held);
    ASSERT_TRUE(held);
    ui_->answer_text("12").answer_yes();
    EXPECT_FALSE(orders::SPISAK_DUPLIRANJE_DOKUMENTA());
    items->close();
    EXPECT_EQ(shown().back(), net("Stavke artikala"));
    EXPECT_EQ(rows('S').size(), 2u);
    EXPECT_EQ(list().recno(), 2u);
    EXPECT_FALSE(xbase::area("SM"));
}

}  // namespace
}  // namespace lotest
