// The lists of materials to order and to reserve, split by the free stock of
// each material warehouse; and the copy of one document's records by number.
#include "docs/requisitions/material_lists.h"

#include <gtest/gtest.h>

#include "docs/requisitions/records_by_number.h"

#include <filesystem>
#include "ops/journal.h"
#include "requisition_fixture.h"
#include "support/full_disk_sweep.h"
#include "support/held_table.h"
#include "support/kill_sweep.h"
#include "support/repair_under_lock.h"
#include "support/write_fault_sweep.h"
#include "tables/layouts.h"

namespace {

using namespace reqtest;

// Runs the list making and the copy by number on DBF tables: a test writes requisition lines,
// stock cards and reservations, calls the routine, then reads back the stored tables, the order's
// status and the boxes. Lines from TT_01.DBF meet the cards of the OT_ table of their warehouse
// and the reservations in 0T_REZ.DBF; what must be ordered goes to 2T_01.DBF and 2S_01.DBF, what
// can be reserved to 1T_01.DBF and 1S_01.DBF. The tests call open_order_list before
// REZERVACIJU_NAPRAVI. Others break off writes on purpose and compare the tables with an earlier
// picture.
class MaterialLists : public RequisitionTest {
protected:
    // The value is given apart from the quantity and the fixed prices 10 and 12, so a test can
    // tell where a stored value came from: 5 pieces with value 7 give 7 only if the value is
    // carried over. SIFRA_, KOLIC_ and UUID_ are filled so that finding them empty or 0 in the
    // order list proves they were left out.
    static void requisition_line(const char* warehouse, const char* article, double quantity, double value) {
        put("TT_01.DBF", {{"BRJ0_", kNumber}, {"DAT0_", day(2024, 5, 7)}, {"OPST_", warehouse}, {"ROBS_", article},
                          {"KOLI_", quantity}, {"CENA_NAB_", 10.0}, {"CENA_VPR_", 12.0}, {"VRED_NAB_", value},
                          {"VRED_VPR_", value}, {"SIFRA_", "00101"}, {"KOLIC_", 4.0}, {"UUID_", kOrderUuid},
                          {"LINK_", "l"}});
    }
    // Each tuple is article, day of April 2024, quantity in, quantity out, debit and credit. The
    // purchase price is worked out for a receipt alone, 80 / 8 = 10 for the first card of 10001; a
    // card with nothing in gets 0, which avoids a division by zero.
    static void stock_cards(const std::string& warehouse,
                            const std::vector<std::tuple<const char*, int, double, double, double, double>>& cards) {
        const std::string file = "OT_" + warehouse + ".DBF";
        xbase::create_table(tables::data_path(file),
                            {{"ROBS_", 'C', 5, 0}, {"DAT0_", 'D', 8, 0}, {"URO_", 'N', 15, 3}, {"IRO_", 'N', 15, 3},
                             {"DUG_", 'N', 15, 2}, {"POT_", 'N', 15, 2}, {"CENA_NAB_", 'N', 13, 2},
                             {"CENA_VPR_", 'N', 13, 2}});
        for (const auto& [article, d, in, out, debit, credit] : cards)
            put(file, {{"ROBS_", article}, {"DAT0_", day(2024, 4, unsigned(d))}, {"URO_", in}, {"IRO_", out},
                       {"DUG_", debit}, {"POT_", credit}, {"CENA_NAB_", in > 0 ? debit / in : 0.0}});
        xbase::UseOptions ex;
        ex.mode = xbase::OpenMode::Exclusive;
        auto r = xbase::use(tables::data_path(file), "IDX", ex);
        ASSERT_TRUE(r);
        r.area->create_index(tables::data_path("OT_" + warehouse + "_S.NTX"), "ROBS_+DTOS(DAT0_)");
        xbase::close_area(*r.area);
    }
    static void reservation(const char* number, const char* warehouse, const char* article, double quantity) {
        put("0T_REZ.DBF", {{"BRJ0_", number}, {"MAGS_", warehouse}, {"ROBS_", article}, {"KOLI_", quantity}});
    }
};

TEST_F(MaterialLists, EachLineIsSplitByTheFreeStockOfItsWarehouseAndStoredInItsList) {
    requisition_line("11", "10001", 10, 120);
    requisition_line("11", "10001", 3, 36);   // the same article: shares what is free
    requisition_line("11", "10002", 5, 7);    // no stock card
    requisition_line("12", "20001", 2, 9);    // the warehouse has no stock cards
    requisition_line("11", "10003", 0, 0);    // nothing needed
    // 10001: in 8 and out 2 (value 80 - 20): stock 6 at 10.00.
    stock_cards("11", {{"10001", 2, 8, 0, 80, 0}, {"10001", 5, 0, 2, 0, 20}, {"10003", 1, 5, 0, 50, 0}});
    reservation("X01-0001", "11", "10001", 2);     // another document here: counts
    reservation("C01-0009", "01", "10001", 3);     // a product reservation of the finished goods: does not
    reservation("C01-0007    ", "11", "10001", 1); // the order's own entered list: does not
    open_order_list();
    ASSERT_TRUE(docs::REZERVACIJU_NAPRAVI());

    const auto order = rows("2T_01.DBF");
    // Five requisition lines give four records: 10003 needs 0, so it goes into neither list
    // although its warehouse holds 5 of it.
    ASSERT_EQ(order.size(), 4u);
    // The flag goes with the source of the amounts. A Z line has stock cards and is valued at the
    // stock price, 6 x 10 = 60, where a share of the requisition's 120 would be 72. N (no card for
    // the article) and E (no cards for the warehouse) keep the requisition's price 10 and value, 7
    // or 9.
    struct Expect {
        const char* article;
        const char* flag;
        double quantity, price, value;
    };
    // Free 6 - 2 = 4: the first line orders 6 and reserves 4, the second orders all 3.
    const Expect expected[] = {
        {"10001", "Z", 6, 10, 60}, {"10001", "Z", 3, 10, 30}, {"10002", "N", 5, 10, 7}, {"20001", "E", 2, 10, 9}};
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trimmed(order[i], "ROBS_"), expected[i].article);
        EXPECT_EQ(trimmed(order[i], "FLAG_"), expected[i].flag);
        EXPECT_DOUBLE_EQ(num(order[i], "KOLI_"), expected[i].quantity);
        EXPECT_DOUBLE_EQ(num(order[i], "CENA_NAB_"), expected[i].price);
        EXPECT_DOUBLE_EQ(num(order[i], "VRED_NAB_"), expected[i].value);
        EXPECT_DOUBLE_EQ(num(order[i], "VRED_VPR_"), expected[i].value);
        EXPECT_EQ(trimmed(order[i], "SIFRA_"), "") << "fields after PPOD_ stay empty";
        EXPECT_DOUBLE_EQ(num(order[i], "KOLIC_"), 0);
        EXPECT_EQ(trimmed(order[i], "UUID_"), "");
    }
    const auto reserve = rows("1T_01.DBF");
    ASSERT_EQ(reserve.size(), 1u);
    EXPECT_DOUBLE_EQ(num(reserve[0], "KOLI_"), 4);
    EXPECT_DOUBLE_EQ(num(reserve[0], "VRED_VPR_"), 40);
    // Both prices of a reserved line are the stock price: the requisition's own CENA_VPR_ was 12.
    EXPECT_DOUBLE_EQ(num(reserve[0], "CENA_VPR_"), 10);

    const auto order_head = rows("2S_01.DBF");
    ASSERT_EQ(order_head.size(), 1u);
    EXPECT_DOUBLE_EQ(num(order_head[0], "ZBIR_"), 60 + 30 + 7 + 9);
    EXPECT_EQ(trimmed(order_head[0], "BRJ1_"), "Ugovor 12");
    EXPECT_DOUBLE_EQ(num(rows("1S_01.DBF")[0], "ZBIR_"), 40);
    // A list that is made adds its code to the status behind a dash, PM for the order list and RM
    // for the reservation list; the stock here calls for both.
    EXPECT_EQ(text::trim(order_status()), "-PM-RM");
    const auto texts = boxes_of(dialogs::BoxKind::ReadOnly);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].title, "Lista materijala za Porudžbinu");
    EXPECT_EQ(texts[0].lines[0], "ZA PROIZVODNI NALOG C01-0007    ");
    EXPECT_EQ(texts[1].title, "Lista materijala za Rezervisanje");

    // Made again: each list is replaced, the status keeps one of each code.
    ASSERT_TRUE(docs::REZERVACIJU_NAPRAVI());
    EXPECT_EQ(rows("2T_01.DBF").size(), 4u);
    EXPECT_EQ(rows("1T_01.DBF").size(), 1u);
    EXPECT_EQ(rows("2S_01.DBF").size(), 1u);
    EXPECT_EQ(text::trim(order_status()), "-PM-RM");
}

// A list and the order's mark ("PM"), killed before each write, on a full
// disk from each write, and with a dead writer's journal while another
// workstation holds one of the tables: the old list or the new one with the
// mark after the next open, a box that says which, and the journal settled
// under the list's own exclusive open only.
TEST_F(MaterialLists, AListAndItsMarkAreTheOldOnesOrTheNewOnesAfterAKillAFullDiskOrAnotherWorkstation) {
    requisition_line("11", "10001", 10, 120);
    requisition_line("11", "10002", 5, 7);
    // The list stored before under the number, and another order's list that stays.
    put("2T_01.DBF", {{"BRJ0_", kNumber}, {"ROBS_", "99999"}, {"KOLI_", 1.0}});
    put("2T_01.DBF", {{"BRJ0_", "C01-0009"}, {"ROBS_", "88888"}, {"KOLI_", 2.0}});
    put("2S_01.DBF", {{"BRJ0_", kNumber}, {"ZBIR_", 1.0}});
    put("2S_01.DBF", {{"BRJ0_", "C01-0009"}, {"ZBIR_", 2.0}});
    open_order_list();
    const auto order = ops::OrderRef::at(*xbase::area("oSPISAK"));
    ASSERT_TRUE(order);
    std::vector<std::vector<xbase::Value>> lines;
    // A line is handed to store_material_list as values without names, so they are laid out in the
    // field order of TREBOVANJE_STAVKE1.
    for (const Fields& f : rows("TT_01.DBF")) {
        std::vector<xbase::Value> v;
        for (const xbase::FieldDef& d : tables::TREBOVANJE_STAVKE1()) v.push_back(f.at(d.name));
        lines.push_back(v);
    }
    const auto saved = testsupport::folder_files(data_dir_, {"2T_01", "2S_01"});
    const auto reset = [&] {
        // A journal a run left for the next open goes too.
        testsupport::put_back_files(data_dir_, saved, {"2T_01", "2S_01", "OP-"});
        // The status lives in the order's own record, outside the saved files, so it has to be set
        // back separately, under a record lock. Starting from TM lets the end of the test see that
        // PM is added behind what is already there.
        xbase::WorkArea& l = *xbase::area("oSPISAK");
        ASSERT_TRUE(l.rlock());
        l.put("STAT_", xbase::Value("TM"));
        l.unlock();
    };
    // Live records and how many the files hold (the packs count too), and the order's status.
    const auto state = [] {
        std::string s = "status " + stored_status() + "\n";
        for (const char* file : {"2T_01.DBF", "2S_01.DBF"}) {
            xbase::SelectionGuard keep;
            // reccount counts records marked as deleted too, so a replacement whose old records
            // are marked but not yet packed away differs from a finished one. A table that can't
            // be opened counts as 0, and the area is closed again before rows reads the same file.
            auto r = xbase::use(tables::data_path(file), "PEEKN", {});
            s += std::string(file) + " " + std::to_string(r ? r.area->reccount() : 0) + "\n";
            if (r) xbase::close_area(*r.area);
            for (const Fields& f : rows(file)) {
                for (const char* field : {"BRJ0_", "ROBS_"})
                    if (f.count(field)) s += f.at(field).text() + " ";
                for (const char* field : {"KOLI_", "ZBIR_"})
                    if (f.count(field)) s += std::to_string(f.at(field).number()) + " ";
                s += "\n";
            }
        }
        return s;
    };
    const auto store = [&] {
        let_go_of_order();
        return ops::show(docs::store_material_list(*order, lines, "01", "PORUDZBINA", order));
    };
    // The repair is asked for 2T_01.DBF alone, yet state reads 2S_01.DBF and the status too, so
    // this one call has to bring all three to the same side, old or new.
    const auto settle = [&] {
        let_go_of_order();
        return ops::repair_journals(data_dir_, {"2T_01.DBF"});
    };
    // store is passed twice, as the run to kill and as the repeat after the repair. The returned
    // count has to exceed 6, so a sweep that ends after a few writes fails the test.
    EXPECT_GT(testsupport::sweep_kills({"material list", data_dir_, reset, state, store, settle, store}), 6);

    reset();
    // Taken after a reset, since the kill sweep leaves its own last result in the tables.
    const std::string before = state();
    EXPECT_GT(testsupport::sweep_full_disk({"material list", reset, store, [&] { return ui_->boxes().size(); },
                                            testsupport::as_before_once_settled(before, [&] { (void)settle(); }, state)}),
              6);

    const auto hold = [] {
        xbase::UseOptions o;
        return testsupport::hold_table(tables::data_path("2S_01.DBF"), "HOLD", o);
    };
    const auto lock_free = [] {
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        return testsupport::hold_table(tables::data_path("2S_01.DBF"), "HOLD", o);
    };
    testsupport::check_repair_under_lock(
        {"material list", data_dir_, reset, [&](dialogs::TestUi&) { return store(); }, hold, lock_free}, *ui_);
    EXPECT_EQ(text::trim(stored_status()), "TM-PM");
}

TEST_F(MaterialLists, EverythingInStockMakesNoOrderListAndKeepsAnOlderOne) {
    // A need of 3 against a stock of 8 splits into 0 to order and 3 to reserve. With nothing to
    // order the routine still returns true but leaves 2T_01.DBF alone; article 99999 marks the
    // older list and shows that it was not replaced.
    requisition_line("11", "10001", 3, 36);
    stock_cards("11", {{"10001", 2, 8, 0, 80, 0}});
    put("2T_01.DBF", {{"BRJ0_", kNumber}, {"ROBS_", "99999"}});
    open_order_list();
    ASSERT_TRUE(docs::REZERVACIJU_NAPRAVI());
    const auto info = boxes_of(dialogs::BoxKind::Info);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].lines[1], "LISTA MATERIJALA ZA PORUDŽBINU NIJE NAPRAVLJENA");
    ASSERT_EQ(rows("2T_01.DBF").size(), 1u);
    EXPECT_EQ(trimmed(rows("2T_01.DBF")[0], "ROBS_"), "99999");
    EXPECT_DOUBLE_EQ(num(rows("1T_01.DBF")[0], "KOLI_"), 3);
    EXPECT_EQ(text::trim(order_status()), "-RM");
}

TEST_F(MaterialLists, StockPriceFallsBackAndNegativeStockIsNone) {
    struct Case {
        std::vector<std::tuple<double, double, double, double, double, double>> cards;  // in, out, debit, credit, nab, vpr
        double quantity, price;
    };
    // Stock is in minus out, and the price is debit minus credit over that: (80 - 20) / (8 - 2) =
    // 10. With 1 in and 3 out the same sum would give -20 / -2 = 10, so the expected 14 and 9
    // prove that it isn't used once stock is negative; the quantity then becomes 0. In the last
    // case 5 pieces stand against a value of -10, which keeps the quantity.
    const Case cases[] = {
        {{{8, 2, 80, 20, 10, 0}}, 6, 10},
        {{{1, 3, 10, 30, 10, 0}, {0, 0, 0, 0, 0, 14}}, 0, 14},  // negative stock: last wholesale price
        {{{1, 3, 10, 30, 9, 0}}, 0, 9},                        // then the last purchase price
        {{{5, 0, 10, 20, 0, 0}}, 5, 0},                        // negative value: price 0
    };
    for (const Case& c : cases) {
        xbase::create_table(tables::data_path("OT_13.DBF"),
                            {{"ROBS_", 'C', 5, 0}, {"URO_", 'N', 15, 3}, {"IRO_", 'N', 15, 3}, {"DUG_", 'N', 15, 2},
                             {"POT_", 'N', 15, 2}, {"CENA_NAB_", 'N', 13, 2}, {"CENA_VPR_", 'N', 13, 2}});
        for (const auto& [in, out, debit, credit, nab, vpr] : c.cards)
            put("OT_13.DBF", {{"ROBS_", "10001"}, {"URO_", in}, {"IRO_", out}, {"DUG_", debit}, {"POT_", credit},
                              {"CENA_NAB_", nab}, {"CENA_VPR_", vpr}});
        // Another article follows directly. Reading past the change of article would add its 100
        // to the quantity, giving 106 in the first case, and would not stop on this record.
        put("OT_13.DBF", {{"ROBS_", "10002"}, {"URO_", 100.0}});
        auto r = xbase::use(tables::data_path("OT_13.DBF"), "C", {});
        ASSERT_TRUE(r);
        const docs::StockOfArticle s = docs::read_stock(*r.area, "10001");
        EXPECT_DOUBLE_EQ(s.quantity, c.quantity);
        EXPECT_DOUBLE_EQ(s.price, c.price);
        EXPECT_EQ(r.area->str("ROBS_"), "10002") << "left on the next article";
        xbase::close_area(*r.area);
    }
    // The pair is first what to order, then what to reserve. 10 with 4 free gives 6 and 4, and 3
    // with 4 free needs no order. A negative need isn't ordered either: it passes whole to the
    // reserved side as -2.
    EXPECT_EQ(docs::split_need(10, 4), (std::pair<double, double>{6, 4}));
    EXPECT_EQ(docs::split_need(3, 4), (std::pair<double, double>{0, 3}));
    EXPECT_EQ(docs::split_need(-2, 4), (std::pair<double, double>{0, -2}));
}

TEST_F(MaterialLists, NoRequisitionOrNoWarehouseCodeGivesFalse) {
    open_order_list();
    EXPECT_FALSE(docs::REZERVACIJU_NAPRAVI());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(boxes_of(dialogs::BoxKind::Error)[0].title, "NEMA TREBOVANJA MATERIJALA");
    // Neither line has a warehouse code of two digits. The blank one gets no box of its own while
    // ab does, and as no usable line is left a second box follows and the result is false.
    requisition_line("  ", "10001", 3, 36);
    requisition_line("ab", "10001", 3, 36);
    first_box_ = ui_->boxes().size();
    EXPECT_FALSE(docs::REZERVACIJU_NAPRAVI());
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "error NEISPRAVNA ŠIFRA MAGACINA: [Šifra magacina materijala \"ab\"] [nije broj od dve cifre, pa se za taj magacin] [ne koriste fajlovi podataka.] []",
                           "error GREŠKA: [Uz stavke materijala nema upisane šifre magacina materijala]"}));
    EXPECT_TRUE(rows("2T_01.DBF").empty());
}

class DocumentCopy : public RequisitionTest {};

TEST_F(DocumentCopy, CopiesTheNumbersRecordsWithEveryFieldIntoTheTemporaryOrDataFolderOnly) {
    // A record of another number lies between the two wanted ones, so a copy that stopped at the
    // first mismatch would count 1 and not 2.
    for (const char* n : {"C01-0007", "C01-0008", "C01-0007"})
        put("TT_01.DBF", {{"BRJ0_", n}, {"ROBS_", "10001"}, {"KLON_", std::string(100, 'k')}, {"LINK_", n}});
    const std::string target = temp_dir_ + "/KOPIJA.DBF";
    ASSERT_TRUE(docs::COPY_TO_FOR_BRJ0("TT_01.DBF", target, kNumber));
    EXPECT_EQ(docs::documents_state().brojac, 2);
    {
        auto r = xbase::use(target, "K", {});
        ASSERT_TRUE(r);
        EXPECT_EQ(r.area->field_count(), 52);
        EXPECT_EQ(r.area->reccount(), 2u);
        r.area->go_to(2);
        EXPECT_EQ(r.area->str("LINK_"), std::string("C01-0007") + std::string(28, ' ')) << "the fields past 39 too";
        EXPECT_EQ(r.area->str("KLON_"), std::string(100, 'k'));
        xbase::close_area(*r.area);
    }
    // A number not given at the field's width copies nothing.
    ASSERT_TRUE(docs::COPY_TO_FOR_BRJ0("TT_01.DBF", "KOPIJA2.DBF", "C01-0007"));
    EXPECT_EQ(docs::documents_state().brojac, 0);
    EXPECT_TRUE(rows("KOPIJA2.DBF").empty());

    // Anywhere else, or onto the source, is refused with the box of its reason and nothing is written.
    struct Refused {
        std::string target;
        const char* reason;  // the box's second line
    };
    // The second target begins with the data folder's path but climbs out through .., and the
    // third lies in a folder below it; both are refused, so a matching start of the path isn't
    // enough. The last three name the source itself, and neither letter case nor a full path hides
    // that.
    const Refused refused[] = {
        {root_ + "/KOPIJA.DBF", "nije u folderu podataka ni u privremenom folderu,"},
        {data_dir_ + "/../KOPIJA3.DBF", "nije u folderu podataka ni u privremenom folderu,"},
        {data_dir_ + "/sub/KOPIJA.DBF", "nije u folderu podataka ni u privremenom folderu,"},
        {"TT_01.DBF", "je tabela iz koje se kopira,"},
        {"tt_01.dbf", "je tabela iz koje se kopira,"},
        {data_dir_ + "/TT_01.DBF", "je tabela iz koje se kopira,"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.target);
        first_box_ = ui_->boxes().size();
        EXPECT_FALSE(docs::COPY_TO_FOR_BRJ0("TT_01.DBF", c.target, kNumber));
        const auto errors = boxes_of(dialogs::BoxKind::Error);
        ASSERT_EQ(errors.size(), 1u);
        ASSERT_GE(errors[0].lines.size(), 2u);
        EXPECT_EQ(errors[0].lines[1], c.reason);
    }
    EXPECT_FALSE(std::filesystem::exists(root_ + "/KOPIJA.DBF"));
    EXPECT_FALSE(std::filesystem::exists(root_ + "/KOPIJA3.DBF"));
    EXPECT_EQ(rows("TT_01.DBF").size(), 3u);

    // A target another area holds open is not taken away by the failed copy.
    ASSERT_TRUE(docs::COPY_TO_FOR_BRJ0("TT_01.DBF", "KOPIJA4.DBF", kNumber));
    {
        auto held = xbase::use(tables::data_path("KOPIJA4.DBF"), "HELD", {});
        ASSERT_TRUE(held);
        EXPECT_FALSE(docs::COPY_TO_FOR_BRJ0("TT_01.DBF", "KOPIJA4.DBF", "C01-0008    "));
        xbase::close_area(*held.area);
    }
    // C01-0008 has one record, so a copy that went through would leave 1 here; the two records of
    // C01-0007 are those of the earlier copy.
    ASSERT_EQ(rows("KOPIJA4.DBF").size(), 2u);
    EXPECT_EQ(trimmed(rows("KOPIJA4.DBF")[0], "BRJ0_"), "C01-0007");
}

// The copy's core on its own, each of its writes made to fail in turn: the
// new target is there whole or not at all, and the count is given only for a
// whole copy.
TEST_F(DocumentCopy, TheCoreLeavesANewTargetWholeOrAbsentWhicheverWriteFails) {
    for (const char* n : {"C01-0007", "C01-0008", "C01-0007"})
        put("TT_01.DBF", {{"BRJ0_", n}, {"ROBS_", "10001"}, {"KLON_", std::string(100, 'k')}, {"LINK_", n}});
    const std::string target = tables::data_path("KOPIJA.DBF");
    long written = -1;
    const auto core = [&] {
        xbase::SetResult r =
            xbase::open_set({{tables::data_path("TT_01.DBF"), "source", xbase::OpenMode::Exclusive, {}, {}}});
        if (!r) return false;
        // -1 stands for no count. It is set back before the copy in each run, so that a 2 left by
        // an earlier run can't pass for the count of a failed one.
        written = -1;
        const ops::Outcome done = docs::copy_records_by_number(r.set, target, kNumber, written);
        r.set.close();
        EXPECT_EQ(written, done.ok() ? 2 : -1);
        if (!done.ok()) {
            EXPECT_EQ(done.message().rfind("Export selekcije nije uspeo;", 0), 0u) << done.message();
        }
        return done.ok();
    };
    const auto state = [&] {
        // A missing file gives "none" and a table without records gives an empty text, so a target
        // created but not filled is told apart from one that isn't there.
        if (!std::filesystem::exists(target)) return std::string("none");
        std::string out;
        for (const auto& f : rows("KOPIJA.DBF"))
            out += trimmed(f, "BRJ0_") + "|" + trimmed(f, "KLON_").substr(0, 3) + "\n";
        return out;
    };
    const std::vector<std::string> prefixes = {"KOPIJA"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] { testsupport::put_back_files(data_dir_, saved, prefixes); };
    EXPECT_GT(testsupport::sweep_write_faults({"copy by number", reset, state, core}), 2);
}

}  // namespace
