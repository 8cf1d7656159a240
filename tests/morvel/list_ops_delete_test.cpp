// Deleting one order or all of them, and the maintenance window's deletions
// of all documents and of a period.
#include <gtest/gtest.h>

#include "docs/lists/list_ops_delete.h"
#include "list_ops_fixture.h"
#include "maker/tolmir.h"
#include "orders/list_operations.h"
#include "orders/numbering.h"
#include "platform/os/ini.h"

namespace lotest {
namespace {

class ListOpsDeleteTest : public ListOpsTest {
protected:
    // Order 0001 with two items and their descriptions and special data, an
    // emptied item row, order 0002 with one item, and a row of another identity
    // that carries 0001's number.
    void SetUp() override {
        ListOpsTest::SetUp();
        order("0001");
        order("0002", day(2024, 6, 1));
        for (const char* link : {"L1", "L2"}) {
            put('T', {{"BRJ0_", "C01-0001"}, {"ROBS_", "00010"}, {"UUID_", "uuid-0001"}, {"LINK_", link}});
            put('O', {{"BRJ0_", "C01-0001"}, {"ROBS_", "00010"}, {"UUID_", "uuid-0001"}, {"LINK_", link},
                      {"OPIS_", std::string("opis ") + link}});
        }
        put('C', {{"BRJ0_", "C01-0001"}, {"UUID_", "uuid-0001"}});
        put('T', {{"ROBS_", "00099"}});  // emptied in the form: no number, no identity
        put('T', {{"BRJ0_", "C01-0002"}, {"ROBS_", "00020"}, {"UUID_", "uuid-0002"}, {"LINK_", "L3"}});
        put('O', {{"BRJ0_", "C01-0002"}, {"ROBS_", "00020"}, {"UUID_", "uuid-0002"}, {"LINK_", "L3"}});
        put('C', {{"BRJ0_", "C01-0002"}, {"UUID_", "uuid-0002"}});
        put('T', {{"BRJ0_", "C01-0001"}, {"ROBS_", "00030"}, {"UUID_", "uuid-other"}, {"LINK_", "L4"}});
        open_list();
        list().go_to(1);
    }
    static std::vector<std::string> column(char table, const char* field) {
        std::vector<std::string> out;
        for (const Fields& f : rows(table)) out.push_back(text::trim(f.at(field).text()));
        return out;
    }
    static void forbid_deleting() {
        os::ini_write_text(tolmir::default_settings_file(), "TOLMIRX", "brisanje", "NE");
    }
};

TEST_F(ListOpsDeleteTest, GuardsRefuseInTheirOrderAndLeaveTheListOnItsRecord) {
    struct Case {
        const char* what;
        std::function<void(dialogs::TestUi&)> script;
        bool forbidden;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"deleting not permitted", [](dialogs::TestUi&) {}, true, {}},
        {"code cancelled", [](dialogs::TestUi& u) { u.cancel_code(); }, false,
         {kCodePrompt}},
        {"answer no", [](dialogs::TestUi& u) { u.answer_code("POTVRDA").answer_no(); }, false,
         {kCodePrompt,
          "question BRISANJE: [Briše se dokument broj C01-0001    ]"}},
    };
    for (const Case& c : cases) {
        first_box_ = ui_->boxes().size();
        if (c.forbidden) forbid_deleting();
        c.script(*ui_);
        EXPECT_FALSE(orders::SPISAK_BRISI_DOKUMENT()) << c.what;
        ui_->expect_done();
        EXPECT_EQ(shown(), c.boxes) << c.what;
        EXPECT_TRUE(xbase::area("oSPISAK")) << c.what << ": nothing was closed";
        EXPECT_EQ(list().recno(), 1u) << c.what;
        EXPECT_EQ(rows('S').size(), 2u) << c.what;
        EXPECT_FALSE(session::session().RE_START1) << c.what;
        os::ini_write_text(tolmir::default_settings_file(), "TOLMIRX", "brisanje", "");
    }
}

TEST_F(ListOpsDeleteTest, DeletingOneRemovesItsRowsAndEmptiedRowsAndRebuildsTheIndexes) {
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(orders::SPISAK_BRISI_DOKUMENT("ignored", "ignored"));
    ui_->expect_done();
    EXPECT_EQ(boxes().back().title, "OBRISANO");
    EXPECT_EQ(boxes().back().lines, std::vector<std::string>{"Obrisan je dokument broj C01-0001    "});
    EXPECT_TRUE(session::session().RE_START1);
    EXPECT_FALSE(xbase::area("oSPISAK")) << "every table is closed for the list to open itself again";
    EXPECT_FALSE(ui_->wait_open());

    EXPECT_EQ(column('S', "BRJ0_"), std::vector<std::string>{"C01-0002"});
    // The emptied row went; the row of another identity with the same number stayed.
    EXPECT_EQ(column('T', "LINK_"), (std::vector<std::string>{"L3", "L4"}));
    EXPECT_EQ(column('O', "LINK_"), std::vector<std::string>{"L3"});
    EXPECT_EQ(column('C', "UUID_"), std::vector<std::string>{"uuid-0002"});

    // The rebuilt indexes find the remaining rows by their keys.
    xbase::UseOptions o;
    o.indexes = {tables::data_path("CT_01_L.NTX"), tables::data_path("CT_01_B.NTX")};
    auto t = xbase::use(tables::data_path("CT_01.DBF"), "CHK", o);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t.area->seek(xbase::Value("L4"), false));
    EXPECT_EQ(t.area->str("ROBS_"), "00030");
    t.area->set_order(2);
    EXPECT_TRUE(t.area->seek(xbase::Value("C01-0002"), false));
    xbase::close_area(*t.area);
    o.indexes = {tables::data_path("CO_01.NTX")};
    auto m = xbase::use(tables::data_path("CO_01.DBF"), "CHK", o);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m.area->seek(xbase::Value("L3"), false));
    xbase::close_area(*m.area);
    o.indexes = {tables::data_path("CS_01_D.NTX")};
    auto s = xbase::use(tables::data_path("CS_01.DBF"), "CHK", o);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s.area->seek(xbase::Value(day(2024, 6, 1)), false));
}

TEST_F(ListOpsDeleteTest, OtherModeAsksNoQuestionAndShowsNoMessageButNeedsTheCode) {
    ui_->answer_code("POTVRDA");
    EXPECT_TRUE(orders::SPISAK_BRISI_DOKUMENT({}, {}, 2));
    ui_->expect_done();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, dialogs::BoxKind::Code);
    EXPECT_EQ(column('S', "BRJ0_"), std::vector<std::string>{"C01-0002"});
}

TEST_F(ListOpsDeleteTest, AnOrderWithoutIdentityTakesOnlyItsOwnRecord) {
    xbase::close_all();
    put('S', {{"BRJ0_", "C01-0003"}, {"DAT0_", day(2024, 7, 1)}});
    put('S', {{"BRJ0_", "C01-0004"}, {"DAT0_", day(2024, 7, 2)}});
    put('T', {{"BRJ0_", "C01-0003"}, {"ROBS_", "00040"}, {"LINK_", "L5"}});
    open_list();
    list().go_to(3);
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(orders::SPISAK_BRISI_DOKUMENT());
    EXPECT_EQ(column('S', "BRJ0_"), (std::vector<std::string>{"C01-0001", "C01-0002", "C01-0004"}));
    EXPECT_EQ(column('T', "LINK_"), (std::vector<std::string>{"L1", "L2", "L3", "L4", "L5"}));
}

TEST_F(ListOpsDeleteTest, ABusyTableDeletesNothingAndNamesTheBusyTables) {
    xbase::UseOptions shared;
    xbase::UseResult r2, r4;
    auto items = xbase::WorkArea::open_detached(tables::data_path("CT_01.DBF"), shared, r2);
    auto special = xbase::WorkArea::open_detached(tables::data_path("CC_01.DBF"), shared, r4);
    ASSERT_TRUE(r2 && r4);
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_FALSE(orders::SPISAK_BRISI_DOKUMENT());
    items->close();
    special->close();
    EXPECT_EQ(shown().back(), net("Stavke artikala, Kupac-isporuka")) << "the busy tables by name, never by digit";
    EXPECT_FALSE(session::session().RE_START1);
    EXPECT_FALSE(ui_->wait_open());
    EXPECT_EQ(rows('S').size(), 2u);
    EXPECT_EQ(rows('T').size(), 5u);
    EXPECT_EQ(rows('O').size(), 3u);
}

TEST_F(ListOpsDeleteTest, DeletingAllEmptiesTheFourTablesAndTheNextNumberIsOne) {
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(orders::SPISAK_BRISI_SVA_DOKUMENTA());
    ui_->expect_done();
    const auto b = shown();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[1], "question BRISANJE: [Brišu se sva dokumenta iz spiska dokumenata]");
    EXPECT_EQ(b[2], "info OBRISANO: [Obrisana su sva dokumenta iz spiska dokumenata]");
    EXPECT_TRUE(session::session().RE_START1);
    for (char t : {'S', 'T', 'O', 'C'}) EXPECT_TRUE(rows(t).empty()) << t;
    open_list();
    EXPECT_EQ(orders::NOVI_BROJ(), 1);
    EXPECT_FALSE(list().seek(xbase::Value("C01-0001"), false));
}

TEST_F(ListOpsDeleteTest, MaintenanceDeletesThePeriodsOrdersWithTheirRowsOrAll) {
    xbase::close_all();
    const docs::DeleteResult r = docs::delete_documents_of_period(day(2024, 6, 30), day(2024, 6, 1), std::nullopt);
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.documents, 1u);
    EXPECT_EQ(column('S', "BRJ0_"), std::vector<std::string>{"C01-0001"});
    // The emptied item row goes as with every deletion.
    EXPECT_EQ(column('T', "LINK_"), (std::vector<std::string>{"L1", "L2", "L4"}));
    EXPECT_EQ(column('O', "LINK_"), (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(column('C', "UUID_"), std::vector<std::string>{"uuid-0001"});
    EXPECT_TRUE(boxes().empty()) << "the maintenance window asks and reports itself";

    // A busy table: nothing is done, so no completion box may follow.
    xbase::UseResult held;
    auto memo = xbase::WorkArea::open_detached(tables::data_path("CO_01.DBF"), {}, held);
    ASSERT_TRUE(held);
    EXPECT_FALSE(docs::delete_all_documents(std::nullopt).done);
    EXPECT_EQ(shown().back(), net("Opis artikla"));
    memo->close();
    const docs::DeleteResult all = docs::delete_all_documents(std::nullopt);
    EXPECT_TRUE(all.done);
    EXPECT_EQ(all.documents, 1u);
    for (char t : {'S', 'T', 'O', 'C'}) EXPECT_TRUE(rows(t).empty()) << t;
}

}  // namespace
}  // namespace lotest
