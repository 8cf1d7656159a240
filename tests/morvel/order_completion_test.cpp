// The order's description rows completed from the recipe of the item's own
// product and variant, and the trial of the requisition making.
#include "orders/order_completion.h"

#include <gtest/gtest.h>

#include "order_list_fixture.h"
#include "platform/dialogs/keys.h"
#include "platform/xbase/table_ops.h"
#include "platform/text/text.h"
#include "support/write_fault_sweep.h"
#include "support/qt_script_ui.h"

namespace {

using namespace oltest;

// The tests share order C01-0005 with uuid-5. SetUp leaves its list record but no items, so a test
// adds its own rows with put, then opens the list for the routines that read the current order
// from it.
class OrderCompletion : public OrderListTest {
protected:
    void SetUp() override {
        OrderListTest::SetUp();
        tables::RECEPTURA_DBF_CREATE({}, false);
        tables::NALOG_DBF_CREATE({}, false);
        tables::TREBOVANJE_DBF_CREATE({}, false);
        xbase::create_table(tables::data_path("SP_ROBE_O.DBF"), {{"ROBS_", 'C', 5, 0}, {"OPIS_", 'M', 10, 0}});
        put("SP_ROBE_O.DBF", {{"ROBS_", "00101"}, {"OPIS_", "Hrastov sto"}}, {});
        {
            auto r = xbase::use(tables::data_path("SP_ROBE_O.DBF"), "IX", {});
            ASSERT_TRUE(r);
            // The index is built after the row above is written, so 00101 is in it from the start;
            // put could name no index then, as none existed yet.
            r.area->create_index(tables::data_path("SP_ROBE_O.NTX"), "ROBS_");
            xbase::close_area(*r.area);
        }
        auto& s = session::session();
        s.docs.Spi_dok = "CS_01.DBF";
        s.docs.Sta_dok = "CT_01.DBF";
        s.docs.Sta_dokB = "CT_01_B.NTX";
        put("CS_01.DBF",
            {{"BRJ0_", "C01-0005"}, {"DAT0_", day(2024, 5, 7)}, {"BRJ1_", "U5"}, {"DAT1_", day(2024, 5, 6)},
             {"VAL1_", day(2024, 6, 1)}, {"UUID_", "uuid-5"}},
            index_files());
    }
    // Appends one record and closes the table again, leaving the selected area as it was. Fields
    // not named stay blank. An ASSERT in here ends only put, not the test that called it.
    static void put(const std::string& file, const std::vector<std::pair<const char*, xbase::Value>>& fields,
                    const std::vector<std::string>& indexes) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        for (const auto& i : indexes) o.indexes.push_back(tables::data_path(i));
        auto r = xbase::use(tables::data_path(file), "FIXTURE", o);
        ASSERT_TRUE(r) << r.reason;
        ASSERT_TRUE(r.area->append_blank());
        for (const auto& [k, v] : fields) r.area->put(k, v);
        r.area->unlock();
        xbase::close_area(*r.area);
    }
    // Leaves the list open and selected on its first record; keep() lets the area outlive the
    // local r. DOPUNI_PODATKE_PROIZVODA and TEST_TREBOVANJE_NAPRAVI take no argument, so they find
    // their order there.
    static void open_list() {
        xbase::UseOptions o;
        o.indexes = index_files();
        auto r = xbase::use(list_file(), "oSPISAK", o);
        ASSERT_TRUE(r);
        r.area->go_top();
        r.area.keep();
    }
};

TEST_F(OrderCompletion, EachItemsRowTakesTheVariantOfItsOwnRecipeAndAnEmptyTextTheArticles) {
    put("CT_01.DBF", {{"BRJ0_", "C01-0005"}, {"ROBS_", "00101"}, {"DOBO_", "B"}, {"UUID_", "uuid-5"}, {"LINK_", "l1"}},
        {"CT_01_B.NTX", "CT_01_L.NTX"});
    put("CT_01.DBF", {{"BRJ0_", "C01-0005"}, {"ROBS_", "00102"}, {"UUID_", "uuid-5"}, {"LINK_", "l2"}},
        {"CT_01_B.NTX", "CT_01_L.NTX"});
    // The first recipe of 00101 is variant A: the item asks for B.
    put("YS_01.DBF", {{"DOBS_", "00101"}, {"DOBO_", "A"}, {"KLON_", "Bukva"}}, {"YS_01_B.NTX", "YS_01_D.NTX"});
    // Recipe A was written first, so a search by article alone would stop at Bukva; only a match
    // on article and variant gives Hrast.
    put("YS_01.DBF", {{"DOBS_", "00101"}, {"DOBO_", "B"}, {"KLON_", "Hrast"}}, {"YS_01_B.NTX", "YS_01_D.NTX"});
    // 00102's row is there with a text of its own and old variant fields.
    put("CO_01.DBF", {{"UUID_", "uuid-5"}, {"LINK_", "l2"}, {"DOBO_", "X"}, {"KLON_", "staro"}, {"OPIS_", "Moj tekst"}},
        {"CO_01.NTX"});
    open_list();
    EXPECT_TRUE(orders::DOPUNI_PODATKE_PROIZVODA());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");

    auto r = xbase::use(tables::data_path("CO_01.DBF"), "PEEK", {});
    ASSERT_TRUE(r);
    // Two items give two rows: l2's is updated in place and l1's is appended. go_to counts by
    // record number, so 1 is the older l2 row and 2 the new l1 row.
    ASSERT_EQ(r.area->reccount(), 2u);
    r.area->go_to(1);
    EXPECT_EQ(text::trim(r.area->str("LINK_")), "l2");
    EXPECT_EQ(text::trim(r.area->str("DOBO_")), "") << "00102 has no recipe";
    EXPECT_EQ(text::trim(r.area->str("KLON_")), "");
    // The text already there stays although the row's variant fields are emptied; an empty OPIS_
    // is filled from SP_ROBE_O, as l1 shows below.
    EXPECT_EQ(r.area->str("OPIS_"), "Moj tekst");
    EXPECT_EQ(text::trim(r.area->str("BRJ0_")), "C01-0005");
    r.area->go_to(2);
    EXPECT_EQ(text::trim(r.area->str("LINK_")), "l1");
    EXPECT_EQ(text::trim(r.area->str("DOBO_")), "B");
    EXPECT_EQ(text::trim(r.area->str("KLON_")), "Hrast");
    EXPECT_EQ(r.area->str("OPIS_"), "Hrastov sto");
    EXPECT_EQ(text::trim(r.area->str("ROBS_")), "00101");
    xbase::close_area(*r.area);
}

// The core on its own, each of its writes made to fail in turn: the rows are
// completed all or none is touched.
TEST_F(OrderCompletion, TheCoreCompletesEveryRowOrNoneWhicheverWriteFails) {
    // Only l2 has a row beforehand, so one run must both change a row and append two, and a
    // failure can fall between them.
    for (const char* link : {"l1", "l2", "l3"})
        put("CT_01.DBF",
            {{"BRJ0_", "C01-0005"}, {"ROBS_", "00101"}, {"DOBO_", "B"}, {"UUID_", "uuid-5"}, {"LINK_", link}},
            {"CT_01_B.NTX", "CT_01_L.NTX"});
    put("YS_01.DBF", {{"DOBS_", "00101"}, {"DOBO_", "B"}, {"KLON_", "Hrast"}}, {"YS_01_B.NTX", "YS_01_D.NTX"});
    put("CO_01.DBF", {{"UUID_", "uuid-5"}, {"LINK_", "l2"}, {"KLON_", "staro"}}, {"CO_01.NTX"});
    const auto core = [] {
        xbase::SetResult r = xbase::open_set(orders::completion_tables(session::session()));
        if (!r) return ops::Outcome::of(r);
        ops::Outcome done = orders::complete_product_data(r.set, "C01-0005");
        r.set.close();
        return done;
    };
    // The rows as their index finds them, with their texts.
    const auto state = [] {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        // Read through the index, the state loses a row whose key is missing from CO_01.NTX.
        // Before the run the l2 row reads l2|uuid-5|||staro||.
        o.indexes = {tables::data_path("CO_01.NTX")};
        auto r = xbase::use(tables::data_path("CO_01.DBF"), "PEEK", o);
        EXPECT_TRUE(r) << r.reason;
        std::string out;
        for (r.area->go_top(); !r.area->eof(); r.area->skip()) {
            // An appended record that was taken back by deleting it counts as absent here.
            if (r.area->deleted()) continue;
            for (const char* f : {"LINK_", "UUID_", "BRJ0_", "DOBO_", "KLON_", "OPIS_"})
                out += text::trim(r.area->str(f)) + "|";
            out += "\n";
        }
        xbase::close_area(*r.area);
        return out;
    };
    const std::vector<std::string> prefixes = {"CO_01"};
    // Only files starting with CO_01 are saved and put back, so reset restores the single l2 row
    // and leaves items and recipes alone.
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] { testsupport::put_back_files(data_dir_, saved, prefixes); };
    EXPECT_GT(testsupport::sweep_write_faults({"completion", reset, state, [&] { return core().ok(); }}), 3);

    // An order without items: refused with the routine's text.
    const ops::Outcome none = [] {
        xbase::SetResult r = xbase::open_set(orders::completion_tables(session::session()));
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this lambda must
        // return an Outcome.
        EXPECT_TRUE(r);
        return orders::complete_product_data(r.set, "C01-0009");
    }();
    EXPECT_EQ(none.kind(), ops::Outcome::Kind::Refused);
    EXPECT_EQ(none.message(), "Dokument broj C01-0009 nema stavke artikala");
}

TEST_F(OrderCompletion, AnOrderWithoutItemsIsTold) {
    open_list();
    EXPECT_FALSE(orders::DOPUNI_PODATKE_PROIZVODA());
    ASSERT_EQ(boxes().size(), 1u);
    // The number comes from the list field, 12 wide: C01-0005 and four blanks, then the message's
    // own blank, five in all. The core test above passes the bare number and gets one blank.
    EXPECT_EQ(boxes()[0].lines[0], "Dokument broj C01-0005     nema stavke artikala");
}

class TrialOnBothUis : public OrderCompletion, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        OrderCompletion::SetUp();
        if (GetParam()) {
            // scoped_ was made for the old *ui_, so it goes before ui_ is replaced, and a new one
            // is made for the Qt Ui. With the parameter false the base class's Ui stays.
            scoped_.reset();
            ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
            scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        }
    }
};

TEST_P(TrialOnBothUis, TheTrialTellsTheScratchsLinesAndSumAndShowsThem) {
    put("CT_01.DBF", {{"BRJ0_", "C01-0005"}, {"ROBS_", "00101"}, {"KOLI_", 2.0}, {"UUID_", "uuid-5"}, {"LINK_", "l1"}},
        {"CT_01_B.NTX", "CT_01_L.NTX"});
    // Recipe quantities are per piece: the order's 2 pieces need 2 x 1.5 = 3 of 10001 and 2 x 1.0
    // = 2 of 10002.
    put("YT_01.DBF", {{"DOBS_", "00101"}, {"ROBS_", "10001"}, {"KOLI_", 1.5}, {"CENA_VPR_", 4.0}, {"OPST_", "11"}},
        {"YT_01_B.NTX"});
    put("YT_01.DBF", {{"DOBS_", "00101"}, {"ROBS_", "10002"}, {"KOLI_", 1.0}, {"CENA_VPR_", 0.5}, {"OPST_", "11"}},
        {"YT_01_B.NTX"});
    open_list();
    ui_->answer_yes();
    // Answers and keys are scripted before the call, because the window opens and is closed by Esc
    // while TEST_TREBOVANJE_NAPRAVI is still running.
    ui_->window("TREBOVANJE").expect_value("oBrowse", "0").key(dialogs::kEsc);
    EXPECT_TRUE(orders::TEST_TREBOVANJE_NAPRAVI());
    ui_->expect_done();
    const auto stops = ui_->boxes_of(dialogs::BoxKind::Stop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].lines[0], "2 13.00");  // 3 x 4.00 + 2 x 0.50
    EXPECT_FALSE(xbase::area("TREBOVANJE")) << "closed again";
}

INSTANTIATE_TEST_SUITE_P(BothUis, TrialOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

}  // namespace
