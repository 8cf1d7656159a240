// The production order made from a customer order, and its deletion.
#include <gtest/gtest.h>

#include "docs/base/data_tables.h"

#include <optional>
#include <unordered_map>

#include "docs/requisitions/requisition_common.h"
#include "planning/production_order.h"
#include "planning_fixture.h"
#include "ops/journal.h"
#include "platform/xbase/file_io.h"
#include "docs/base/numbering_lock.h"
#include "support/full_disk_sweep.h"
#include "support/held_table.h"
#include "support/kill_sweep.h"
#include "support/power_cut.h"
#include "support/repair_under_lock.h"
#include "support/write_fault_sweep.h"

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
    // The figures a work list would give, and the session's other values.
    static planning::ProductionState state() {
        planning::ProductionState st;
        st.MAG = "01";
        st.work_list = {{"line-1", {33, 22}}, {"line-2", {11, 5}}};
        return st;
    }
    // The order list open as oSPISAK, and the reference of the order there.
    static ops::OrderRef reference(const std::string& number) {
        xbase::WorkArea* list = xbase::area("oSPISAK");
        if (!list) list = &stand_on(number);
        EXPECT_TRUE(list->seek(xbase::Value("C01-" + number)));
        return *ops::OrderRef::at(*list);
    }
    // Live records found through an index for a key, read on their own.
    static int found(const std::string& file, const std::string& index, const std::string& key) {
        int n = 0;
        with_table(file, [&](xbase::WorkArea& a) {
            if (a.seek(xbase::Value(key), false))
                for (; !a.eof() && a.str("BRJ0_") == key; a.skip()) n += a.deleted() ? 0 : 1;
        }, {index});
        return n;
    }
    // The three tables' live records (number, identity, article, quantities)
    // and what their indexes find of both orders.
    static std::string tables_state() {
        std::string s;
        for (const char* file : {"XS_01.DBF", "XT_01.DBF", "XX_01.DBF"}) {
            s += file;
            s += "\n";
            each(file, [&s](xbase::WorkArea& a) {
                s += a.str("BRJ0_") + "|" + text::trim(a.str("UUID_")) + "|";
                if (a.field_index("ROBS_") >= 0) s += a.str("ROBS_") + "|" + std::to_string(a.num("KOLI_"));
                s += "\n";
            });
        }
        for (const char* key : {"C01-0001    ", "C01-0002    "})
            s += std::string("by index ") + key + std::to_string(found("XS_01.DBF", "XS_01_B.NTX", key)) + " " +
                 std::to_string(found("XT_01.DBF", "XT_01_B.NTX", key)) + " " +
                 std::to_string(found("XX_01.DBF", "XX_01.NTX", key)) + "\n";
        return s;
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

// Where the quantity to produce comes from: the ordered quantity less what the
// item's record in the shared reservation list reserves now, never the
// quantity to produce stored at the last acceptance nor the item's money fields.
TEST(QuantityToProduce, TheOrderedQuantityLessWhatIsReservedNow) {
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
        {docs::ProductReservation{true, 4, 0}, 6, false},    // raised to 10 after 4 were accepted of 4
        {docs::ProductReservation{true, 5, 5}, 5, false},    // lowered to 5 and raised back to 10
        {docs::ProductReservation{true, 12, 0}, -2, true},   // an older program's reservation above the order
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(planning::quantity_to_produce(10, c.record), c.produce);
        EXPECT_EQ(planning::wholly_reserved(10, c.record), c.left_out);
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

// The writing core on its set: the lines' stock and free stock after come
// from the work-list figures it is given; a wholly reserved order writes
// nothing; it goes by the order reference wherever the list stands.
TEST_F(ProductionOrderTest, TheWritingCoreTakesTheWorkListsFiguresAndWritesNothingWhenAllIsReserved) {
    two_orders();
    article("00104", 6);
    order("0003", "order-0003");
    items("0003", "order-0003", {{"00104", 6, 6, 2.5, 40, "line-5"}});
    accepted("line-5", "00104", 6, 0, "C01-0003");
    xbase::SetResult opened = xbase::open_set(planning::production_order_tables("01", "CT_01.DBF"));
    ASSERT_TRUE(opened) << opened.name;
    const planning::ProductionState st = state();
    const ops::OrderRef third = reference("0003");
    const ops::OrderRef first = reference("0001");
    xbase::area("oSPISAK")->go_bottom();

    const planning::ProductionResult none = planning::write_production_order(opened.set, third, st);
    EXPECT_EQ(none.outcome.kind(), ops::Outcome::Kind::Done);
    EXPECT_EQ(none.outcome.title(), "PROIZVODNI NALOG");
    EXPECT_FALSE(none.changed);
    EXPECT_EQ(opened.set[planning::kPoList].reccount(), 0u);
    // The check before the question says the same.
    const auto refusal = planning::production_order_refusal(opened.set, third, st);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message(), none.outcome.message());
    EXPECT_FALSE(planning::production_order_refusal(opened.set, first, st));

    const planning::ProductionResult made = planning::write_production_order(opened.set, first, st);
    EXPECT_TRUE(made.changed);
    EXPECT_EQ(made.outcome.title(), "OK");
    xbase::WorkArea& lines = opened.set[planning::kPoLines];
    std::vector<std::vector<double>> got;
    for (lines.go_top(); !lines.eof(); lines.skip())
        got.push_back({lines.num("KOLI_"), lines.num("EXTD_"), lines.num("RABD_"), lines.num("RUCD_"), lines.num("PPZD_"),
                       lines.num("INTD_")});
    EXPECT_EQ(got, (std::vector<std::vector<double>>{{7, 10, 33, 1, 9, 22}, {4, 4, 11, 0, 0, 5}}));
    EXPECT_EQ(opened.set[planning::kPoIssuer].reccount(), 1u);
    xbase::WorkArea& list = opened.set[planning::kPoList];
    list.go_top();
    EXPECT_EQ(list.str("UUID_").substr(0, 10), "order-0001") << "the reference's order, not the list's current one";

    // Made once: the second is refused, before the question and under the lock.
    const planning::ProductionResult again = planning::write_production_order(opened.set, first, st);
    EXPECT_EQ(again.outcome.kind(), ops::Outcome::Kind::Refused);
    EXPECT_EQ(again.outcome.title(), "POSTOJI PROIZVODNI NALOG");
    EXPECT_FALSE(again.changed);
    ASSERT_TRUE(planning::production_order_refusal(opened.set, first, st));
    EXPECT_EQ(planning::production_order_refusal(opened.set, first, st)->message(), again.outcome.message());
    opened.set.close();
    xbase::close_area("oSPISAK");
    ui_->expect_done();
}

// Each write of the making and of the deletion made to fail in turn: the
// production order's tables hold it whole or not at all, by their records and
// by what their indexes find.
TEST_F(ProductionOrderTest, TheMakingAndTheDeletionLeaveTheProductionOrderWholeOrAbsent) {
    two_orders();
    const std::vector<std::string> files = {"XS_01", "XT_01", "XX_01"};
    const planning::ProductionState st = state();
    const ops::OrderRef first = reference("0001");
    xbase::area("oSPISAK")->go_bottom();
    const auto make_core = [&] {
        xbase::SetResult r = xbase::open_set(planning::production_order_tables("01", "CT_01.DBF"));
        if (!r) return false;
        const planning::ProductionResult made = planning::write_production_order(r.set, first, st);
        r.set.close();
        return made.outcome.ok() && made.changed;
    };
    const auto delete_core = [&] {
        xbase::SetResult r = xbase::open_set(planning::production_order_deletion_tables("01"));
        if (!r) return false;
        const planning::ProductionResult gone = planning::delete_production_order(r.set, first);
        r.set.close();
        return gone.outcome.ok() && gone.changed;
    };
    // Another order's production order, which both keep.
    const ops::OrderRef second = reference("0002");
    {
        xbase::SetResult r = xbase::open_set(planning::production_order_tables("01", "CT_01.DBF"));
        ASSERT_TRUE(r);
        ASSERT_TRUE(planning::write_production_order(r.set, second, st).changed);
        r.set.close();
    }
    const auto empty = testsupport::folder_files(data_dir_, files);
    const int writes = testsupport::sweep_write_faults(
        {"making", [&] { testsupport::put_back_files(data_dir_, empty, files); }, tables_state, make_core});
    EXPECT_GT(writes, 5);

    ASSERT_TRUE(make_core());
    const auto made = testsupport::folder_files(data_dir_, files);
    testsupport::sweep_write_faults(
        {"deletion", [&] { testsupport::put_back_files(data_dir_, made, files); }, tables_state, delete_core});
    ASSERT_TRUE(delete_core());
    EXPECT_EQ(count("XS_01.DBF"), 1);
    EXPECT_EQ(found("XT_01.DBF", "XT_01_B.NTX", "C01-0002    "), 1);
    xbase::close_area("oSPISAK");
    ui_->expect_done();
}

// The deletion killed before each of its writes: after the next open's repair
// the tables hold the production order whole or not at all.
// A power cut after each flush of the run leaves the same after the next
// open (the run whole once it said so), and every index it changed agrees
// with its table.
TEST_F(ProductionOrderTest, ADeletionKilledBeforeEachWriteIsWholeOrAbsentAfterTheNextOpen) {
    two_orders();
    const std::vector<std::string> files = {"XS_01", "XT_01", "XX_01"};
    const planning::ProductionState st = state();
    const ops::OrderRef first = reference("0001");
    xbase::area("oSPISAK")->go_bottom();
    const auto make_core = [&] {
        const auto specs = planning::production_order_tables("01", "CT_01.DBF");
        xbase::SetResult r = xbase::open_set(specs);
        if (!r) return false;
        ops::Journal journal("production-order", "proizvodni nalog C01-0001", {specs[0], specs[1], specs[2]});
        const planning::ProductionResult made = planning::write_production_order(r.set, first, st, &journal);
        r.set.close();
        return made.outcome.ok() && made.changed;
    };
    const auto delete_core = [&] {
        const auto specs = planning::production_order_deletion_tables("01");
        xbase::SetResult r = xbase::open_set(specs);
        if (!r) return false;
        ops::Journal journal("production-order-delete", "brisanje proizvodnog naloga C01-0001", specs);
        const planning::ProductionResult gone = planning::delete_production_order(r.set, first, &journal);
        r.set.close();
        return gone.outcome.ok() && gone.changed;
    };
    const auto repair = [&] { return ops::repair_journals(data_dir_, {"XS_01.DBF"}); };
    // Another order's production order, which both keep.
    {
        xbase::SetResult r = xbase::open_set(planning::production_order_tables("01", "CT_01.DBF"));
        ASSERT_TRUE(r);
        ASSERT_TRUE(planning::write_production_order(r.set, reference("0002"), st).changed);
        r.set.close();
    }
    ASSERT_TRUE(make_core());
    const auto made = testsupport::folder_files(data_dir_, files);
    // Again after the repair: unless the repair finished the deletion already.
    const auto again = [&] { return count("XS_01.DBF") == 1 || delete_core(); };
    const testsupport::KillSweep deletion_sweep{"deletion", data_dir_,
                                                [&] { testsupport::put_back_files(data_dir_, made, files); },
                                                tables_state, delete_core, repair, again};
    EXPECT_GT(testsupport::sweep_kills(deletion_sweep), 2);
    EXPECT_GT(testsupport::sweep_power_cuts(deletion_sweep), 3);
    xbase::close_area("oSPISAK");
}

// The deletion's journal write after its marks fails: the records are
// marked and the journal says the deletion goes on, so the box says the next
// open finishes it, and the next repair does.
TEST_F(ProductionOrderTest, ADeletionFailingAfterItsMarksSaysTheNextOpenFinishesIt) {
    two_orders();
    const ops::OrderRef first = reference("0001");
    xbase::area("oSPISAK")->go_bottom();
    {
        xbase::SetResult r = xbase::open_set(planning::production_order_tables("01", "CT_01.DBF"));
        ASSERT_TRUE(r);
        ASSERT_TRUE(planning::write_production_order(r.set, first, state()).changed);
        r.set.close();
    }
    // The journal's writes: its first (committed already), the marks' (which fails).
    int journal_writes = 0;
    xbase::testing::set_write_fault([&](const std::string& path, std::uint64_t, std::size_t) {
        return path.find(".JRN") != std::string::npos && ++journal_writes == 2;
    });
    planning::ProductionResult gone{ops::Outcome::done()};
    {
        const auto specs = planning::production_order_deletion_tables("01");
        xbase::SetResult r = xbase::open_set(specs);
        ASSERT_TRUE(r);
        ops::Journal journal("production-order-delete", "brisanje proizvodnog naloga C01-0001", specs);
        gone = planning::delete_production_order(r.set, first, &journal);
        r.set.close();
    }
    xbase::testing::set_write_fault({});
    ASSERT_GE(journal_writes, 2);
    EXPECT_FALSE(gone.outcome.ok());
    EXPECT_EQ(gone.outcome.message().find("NIJE OBRISAN"), std::string::npos) << gone.outcome.message();
    EXPECT_NE(gone.outcome.message().find("brisanje završava sledeće otvaranje"), std::string::npos)
        << gone.outcome.message();
    EXPECT_EQ(ops::repair_journals(data_dir_, {"XS_01.DBF"}),
              std::vector<std::string>{"Nedovršena operacija je završena: brisanje proizvodnog naloga C01-0001"});
    EXPECT_EQ(count("XS_01.DBF"), 0);
    xbase::close_area("oSPISAK");
}

// The making killed before each of its writes (the journal's, the records',
// their indexes'): the making's next open puts the tables back whole or
// without it, naming the repair in its box, and builds again an index the
// kill left unusable for a shared open, so that making it again works.
// A power cut after each flush of the run leaves the same after the next
// open (the run whole once it said so), and every index it changed agrees
// with its table.
TEST_F(ProductionOrderTest, AMakingKilledBeforeEachWriteIsWholeOrAbsentAfterTheNextOpen) {
    two_orders();
    const std::vector<std::string> files = {"XS_01", "XT_01", "XX_01"};
    const planning::ProductionState st = state();
    const ops::OrderRef first = reference("0001");
    xbase::area("oSPISAK")->go_bottom();
    {
        xbase::SetResult r = xbase::open_set(planning::production_order_tables("01", "CT_01.DBF"));
        ASSERT_TRUE(r);
        ASSERT_TRUE(planning::write_production_order(r.set, reference("0002"), st).changed);
        r.set.close();
    }
    const auto empty = testsupport::folder_files(data_dir_, files);
    const auto make = [&] {
        ui_->answer_yes();
        const planning::ProductionResult made = planning::make_production_order(first, st, "CT_01.DBF");
        return made.outcome.ok() && made.changed;
    };
    bool unusable_seen = false;
    // The next open's own repair: its notes are the lines of the box it shows.
    const auto repair = [&] {
        for (const char* ix : {"XS_01_B.NTX", "XS_01_D.NTX", "XT_01_B.NTX", "XX_01.NTX"})
            unusable_seen = unusable_seen || !docs::index_usable(tables::data_path(ix));
        const std::size_t from = boxes().size();
        planning::settle_production_order_tables(planning::production_order_tables("01", "CT_01.DBF"), "01");
        const std::vector<std::string> notes = testsupport::repair_notes(boxes(), from);
        for (const char* ix : {"XS_01_B.NTX", "XS_01_D.NTX", "XT_01_B.NTX", "XX_01.NTX"})
            EXPECT_TRUE(docs::index_usable(tables::data_path(ix))) << ix;
        return notes;
    };
    const testsupport::KillSweep making_sweep{"making", data_dir_,
                                              [&] { testsupport::put_back_files(data_dir_, empty, files); },
                                              tables_state, make, repair, make};
    const int kills = testsupport::sweep_kills(making_sweep);
    EXPECT_GT(testsupport::sweep_power_cuts(making_sweep), 3);
    EXPECT_GT(kills, 5);
    EXPECT_TRUE(unusable_seen) << "no kill left an index unusable: the rebuild went untried";
    xbase::close_area("oSPISAK");
}

// A making killed half way is settled only under the lock of the operation
// that next uses the tables: the making's numbering lock of the list, the
// deletion's exclusive open. While another workstation holds it the journal
// stays and nothing is made or deleted; with it free the operation settles
// the journal, is done, and tells the repair once the lock is let go. And a
// full disk at any write of the making or the deletion ends with its box.
TEST_F(ProductionOrderTest, AStoppedMakingIsSettledOnlyUnderTheNextOperationsLockAndAFullDiskEndsWithABox) {
    two_orders();
    const std::vector<std::string> files = {"XS_01", "XT_01", "XX_01", "OP-"};
    const planning::ProductionState st = state();
    const ops::OrderRef first = reference("0001");
    const ops::OrderRef second = reference("0002");
    const auto empty = testsupport::folder_files(data_dir_, files);
    const auto making = [&](const ops::OrderRef& order) {
        return [&st, order](dialogs::TestUi& ui) {
            ui.answer_yes();
            const planning::ProductionResult made = planning::make_production_order(order, st, "CT_01.DBF");
            return made.outcome.ok() && made.changed;
        };
    };
    const auto deletion = [&](dialogs::TestUi& ui) {
        xbase::area("oSPISAK")->seek(xbase::Value("C01-0001"));
        ui.answer_code("POTVRDA").answer_yes();
        return planning::PN1_OBRISI();
    };
    const auto lock_of_list = [] {
        xbase::UseOptions o;
        if (!testsupport::hold_table(tables::data_path("XS_01.DBF"), "HOLD", o)) return false;
        return xbase::area("HOLD")->lock_record(docs::NumberingLock::kRecord);
    };
    // The deletion's lock: nobody else has the tables open.
    const auto list_open = [] { return testsupport::hold_table(tables::data_path("XS_01.DBF"), "HOLD", {}); };
    const auto alone = [] {
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        return testsupport::hold_table(tables::data_path("XS_01.DBF"), "HOLD", o);
    };
    const auto back = [&](const std::map<std::string, std::string>& saved) {
        return [&, saved] { testsupport::put_back_files(data_dir_, saved, files); };
    };
    testsupport::check_repair_under_lock(
        {"making", data_dir_, back(empty), making(first), lock_of_list, lock_of_list}, *ui_);
    EXPECT_EQ(count("XS_01.DBF"), 1);
    // The production order of 0001 made: a dead making of 0002's and the deletion of 0001's.
    const auto made = testsupport::folder_files(data_dir_, files);
    testsupport::check_repair_under_lock(
        {"deletion", data_dir_, back(made), deletion, list_open, alone, false, making(second)}, *ui_);
    EXPECT_EQ(count("XS_01.DBF"), 0);

    const auto boxes = [&] { return ui_->boxes().size(); };
    // What the last box said is what the next open of the tables leaves:
    // the production order as made (deleted) where it says so, else as before.
    const auto told = [&](const char* not_done, std::string before, std::string after) {
        return [&, not_done, before, after] {
            const dialogs::Box last = ui_->boxes().back();
            const bool done = std::none_of(last.lines.begin(), last.lines.end(), [&](const std::string& l) {
                return l.find(not_done) != std::string::npos;
            });
            try {
                xbase::close_all();
            } catch (const xbase::Error&) {
            }
            // The next open: the deletion's exclusive one, then the making's under the list's lock.
            {
                const std::vector<xbase::TableSpec> specs = planning::production_order_deletion_tables("01");
                xbase::SetResult settled = docs::open_settled(specs, specs.size());
                if (settled) settled.set.close();
            }
            planning::settle_production_order_tables(planning::production_order_tables("01", "CT_01.DBF"), "01");
            const std::string now = tables_state();
            if (now == (done ? after : before)) return true;
            std::fprintf(stderr, "the box: %s\nleaves:\n%s", last.lines.empty() ? "" : last.lines[0].c_str(),
                         now.c_str());
            return false;
        };
    };
    back(empty)();
    const std::string none = tables_state();
    back(made)();
    const std::string one = tables_state();
    EXPECT_GT(testsupport::sweep_full_disk({"making", back(empty), [&] {
                                                ui_->answer_yes();
                                                return ops::show(
                                                    planning::make_production_order(first, st, "CT_01.DBF").outcome);
                                            },
                                            boxes, told("NIJE NAPRAVLJEN", none, one)}),
              5);
    EXPECT_GT(testsupport::sweep_full_disk(
                  {"deletion", back(made), [&] { return deletion(*ui_); }, boxes, told("NIJE OBRISAN", one, none)}),
              3);
    xbase::close_area("oSPISAK");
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

// The order's descriptions are only opened, but one held by another program
// stops the making before its question, named as the network message names it.
TEST_F(ProductionOrderTest, HeldDescriptionsOfTheOrderStopTheMaking) {
    two_orders();
    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    xbase::UseResult other = xbase::use(tables::data_path("CO_01.DBF"), "OTHER", exclusive);
    ASSERT_TRUE(other);
    const planning::ProductionResult made = planning::make_production_order(reference("0001"), state(), "CT_01.DBF");
    xbase::close_area("OTHER");
    EXPECT_FALSE(made.changed);
    EXPECT_NE(made.outcome.message().find("Opis artikala iz narudžbine"), std::string::npos) << made.outcome.message();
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

// "Ukini Proizvodni nalog" killed at its first XT_01.DBF write on one
// workstation; on another the order's production order is made: the making
// settles the deletion first, its own shared opens not yet there to refuse
// the repair's exclusive ones, and then makes the one production order.
TEST_F(ProductionOrderTest, AMakingOverADeletionKilledHalfWaySettlesItFirstAndMakesOne) {
    two_orders();
    const ops::OrderRef first = reference("0001");
    {
        xbase::SetResult r = xbase::open_set(planning::production_order_tables("01", "CT_01.DBF"));
        ASSERT_TRUE(r);
        ASSERT_TRUE(planning::write_production_order(r.set, first, state()).changed);
        r.set.close();
    }
    const int lines = count("XT_01.DBF"), issuers = count("XX_01.DBF");
    ASSERT_GT(lines, 0);
    ASSERT_EQ(testsupport::run_in_child([&] {
                  xbase::testing::set_write_fault([](const std::string& path, std::uint64_t, std::size_t) {
                      if (path.find("XT_01.DBF") != std::string::npos) ::_exit(9);
                      return false;
                  });
                  const auto specs = planning::production_order_deletion_tables("01");
                  xbase::SetResult r = xbase::open_set(specs);
                  if (!r) ::_exit(3);
                  ops::Journal journal("production-order-delete", "brisanje proizvodnog naloga C01-0001", specs);
                  (void)planning::delete_production_order(r.set, first, &journal);
                  ::_exit(4);
              }),
              9);
    ASSERT_EQ(testsupport::journals_in(data_dir_), 1);
    const std::size_t from = boxes().size();
    ui_->answer_yes();
    const planning::ProductionResult made = planning::make_production_order(first, state(), "CT_01.DBF");
    EXPECT_TRUE(made.outcome.ok()) << made.outcome.message();
    EXPECT_TRUE(made.changed);
    // The repair's note first, then the making's question.
    ASSERT_GT(boxes().size(), from + 1);
    EXPECT_EQ(testsupport::repair_notes({boxes()[from]}, 0),
              std::vector<std::string>{"Nedovršena operacija je završena: brisanje proizvodnog naloga C01-0001"});
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    EXPECT_EQ(count("XS_01.DBF"), 1);
    EXPECT_EQ(count("XT_01.DBF"), lines);
    EXPECT_EQ(count("XX_01.DBF"), issuers);
    xbase::close_area("oSPISAK");
}

}  // namespace
