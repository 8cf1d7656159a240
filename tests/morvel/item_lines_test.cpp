// One line of the order: a new line, deletion of one or all lines with their
// real rows (and locks held by another process), and the storno of a line.
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "orders/item_lines.h"
#include "orders/order_save.h"
#include "orders/work_table.h"
#include "platform/text/text.h"
#include "support/kill_sweep.h"
#include "support/write_fault_sweep.h"

namespace {

using formtest::FormTest;
using formtest::OtherProcess;

class ItemLinesTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        ASSERT_TRUE(orders::D_ODLEPI());
        xbase::select("oRADNA");
    }
    xbase::WorkArea& work() { return *xbase::area("oRADNA"); }
    std::string description_link() {
        auto r = xbase::use(data("CO_01.DBF"), "chkm", {xbase::OpenMode::Shared, true, {}});
        EXPECT_TRUE(r);
        const std::string l = r ? text::trim(r.area->str("LINK_")) : std::string();
        xbase::close_area("chkm");
        xbase::select("oRADNA");
        return l;
    }
};

TEST_F(ItemLinesTest, NewLinesCarryTheOrdersKeysAndTheirOwnIdentity) {
    orders::OTVORI_NOVU_STAVKU_DOKUMENTA();
    orders::OTVORI_NOVU_STAVKU_DOKUMENTA();
    xbase::WorkArea& w = work();
    EXPECT_EQ(w.recno(), 4u);
    EXPECT_EQ(text::trim(w.str("ROBN_")), "* C01-0001 ARTIKAL 4 *");
    EXPECT_EQ(w.str("ROBS_"), "00000");
    EXPECT_EQ(w.str("FLAG_"), "=");
    EXPECT_DOUBLE_EQ(w.num("KOLI_"), 1);
    EXPECT_EQ(w.str("DOBS_"), "0007");
    EXPECT_EQ(w.date("VAL1_"), formtest::ymd(2024, 3, 20));
    EXPECT_DOUBLE_EQ(w.num("VRED_FBR_"), 0);
    const std::string link4 = w.str("LINK_");
    w.go_to(3);
    EXPECT_NE(w.str("LINK_"), link4);
}

TEST_F(ItemLinesTest, DeletingASavedLineBlanksItsRowsAtOnce) {
    ui_.answer_code("POTVRDA").answer_yes();
    xbase::WorkArea& w = work();
    w.go_top();  // L-1, with a description
    EXPECT_TRUE(orders::TABELA_OBRISI_STAVKU(w.str("UUID_"), w.str("LINK_"), w.str("ROBS_")));
    EXPECT_EQ(xbase::current().alias(), "ORADNA");
    EXPECT_EQ(w.reccount(), 1u);
    EXPECT_EQ(description_link(), "");
    const auto rows = items_on_disk();
    EXPECT_TRUE(text::is_blank(rows[1].link));
    EXPECT_TRUE(text::is_blank(rows[1].code));
    EXPECT_EQ(titles(dialogs::BoxKind::Stop).size(), 1u);
    EXPECT_TRUE(formtest::mentions(ui_.boxes_of(dialogs::BoxKind::Stop)[0], "OPIS NAĐEN I PONIŠTEN"));
    const auto info = ui_.boxes_of(dialogs::BoxKind::Info);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].title, "OBRISANO");
    EXPECT_TRUE(formtest::mentions(info[0], "Obrisan artikal 00012"));
    ui_.expect_done();
}

TEST_F(ItemLinesTest, ALockedItemRowChangesNothingNotEvenTheDescription) {
    OtherProcess other([&] { return hold_row("CT_01.DBF", "L-1"); });
    ASSERT_TRUE(other.holding());
    ui_.answer_code("POTVRDA").answer_yes();
    xbase::WorkArea& w = work();
    w.go_top();
    EXPECT_FALSE(orders::TABELA_OBRISI_STAVKU(w.str("UUID_"), w.str("LINK_"), w.str("ROBS_")));
    EXPECT_EQ(w.reccount(), 2u);
    EXPECT_EQ(description_link(), "L-1");
    other.end();
    EXPECT_EQ(items_on_disk()[1].code, "00012");
    const auto err = ui_.boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(err.size(), 1u);
    EXPECT_TRUE(formtest::mentions(err[0], "BRISANJE NIJE MOGUĆE"));
}

TEST_F(ItemLinesTest, RefusalsComeInTheirOrderAndChangeNothing) {
    ui_.cancel_code();
    EXPECT_FALSE(orders::TABELA_OBRISI_STAVKU("U-1", work().str("LINK_"), "00012"));
    ui_.answer_code("POTVRDA").answer_no();
    EXPECT_FALSE(orders::TABELA_OBRISI_STAVKU("U-1", work().str("LINK_"), "00012"));
    EXPECT_EQ(work().reccount(), 2u);
    const auto q = ui_.boxes_of(dialogs::BoxKind::Question);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].title, "BRISANJE");
    EXPECT_TRUE(formtest::mentions(q[0], "Brisanje artikla 00012"));
    ui_.expect_done();
}

TEST_F(ItemLinesTest, EmptyingTheOrderLocksEveryRowFirst) {
    orders::OTVORI_NOVU_STAVKU_DOKUMENTA();  // a line never saved
    {
        OtherProcess other([&] { return hold_row("CT_01.DBF", "L-2"); });
        ASSERT_TRUE(other.holding());
        ui_.answer_code("POTVRDA").answer_yes();
        EXPECT_FALSE(orders::TABELA_OBRISI_SVE_STAVKE());
        EXPECT_EQ(work().reccount(), 3u);
        EXPECT_EQ(description_link(), "L-1");  // nothing blanked before the refusal
    }
    EXPECT_EQ(items_on_disk()[1].code, "00012");
    ui_.answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(orders::TABELA_OBRISI_SVE_STAVKE());
    EXPECT_EQ(work().reccount(), 0u);
    const auto rows = items_on_disk();
    EXPECT_EQ(rows[0].code, "00030");  // another order's row
    EXPECT_TRUE(text::is_blank(rows[1].link));
    EXPECT_TRUE(text::is_blank(rows[2].link));
    EXPECT_EQ(description_link(), "");
    EXPECT_TRUE(formtest::mentions(ui_.boxes_of(dialogs::BoxKind::Info).back(), "Obrisani svi artikli"));
    ui_.expect_done();
}

TEST_F(ItemLinesTest, StornoNegatesAmountsButNotTheExciseInputsAndUndoes) {
    xbase::WorkArea& w = work();
    w.go_top();
    w.put("INTD_", 3.0);
    w.put("EXTD_", 5.0);
    w.put("DKUR_", 234.48);
    orders::STORNIRAJ_STAVKU_DOKUMENTA();
    EXPECT_DOUBLE_EQ(w.num("KOLI_"), -2);
    EXPECT_DOUBLE_EQ(w.num("VRED_FBR_"), -200);
    EXPECT_DOUBLE_EQ(w.num("DKUR_"), -234.48);
    EXPECT_DOUBLE_EQ(w.num("INTD_"), 3);
    EXPECT_DOUBLE_EQ(w.num("EXTD_"), 5);
    EXPECT_DOUBLE_EQ(w.num("CENA_FBR_"), 100);
    orders::STORNIRAJ_STAVKU_DOKUMENTA();
    EXPECT_DOUBLE_EQ(w.num("KOLI_"), 2);
    EXPECT_DOUBLE_EQ(w.num("DKUR_"), 234.48);
}

// Deleting a line and emptying the order, each write made to fail in turn and
// the deletion killed before each write: after the next open the item rows
// and their descriptions, through every index, are blanked together or not at
// all, and the deletion can be made again.
TEST_F(FormTest, DeletingLinesIsWholeOrAbsentWhicheverWriteFailsOrWhereverItIsKilled) {
    const orders::DocumentContext doc = orders::document_context(session::session());
    xbase::WorkArea& list = *xbase::area("oSPISAK");
    const std::vector<std::string> prefixes = {"CT_01", "CO_01", "OP-"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] {
        testsupport::put_back_files(data_dir_, saved, prefixes);
        ui_.answer_code("POTVRDA");  // the deletion's code, in the child and in the re-run
    };
    const auto state = [&] {
        return indexed_rows("CT_01.DBF", "CT_01_B.NTX") + indexed_rows("CT_01.DBF", "CT_01_L.NTX") +
               indexed_rows("CO_01.DBF", "CO_01.NTX");
    };
    const auto repair = [&] {
        const std::size_t from = ui_.boxes().size();
        orders::repair_order_form(data("CS_01.DBF"), doc);
        return testsupport::repair_notes(ui_.boxes(), from);
    };
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "emptying" : "one line");
        const auto op = [&, all] {
            session::FormState form;
            xbase::AreaHandle work = orders::make_work_copy(list, doc, form);
            if (!work) return false;
            if (all) return orders::delete_all_lines(*work, &list, doc, 0);
            // L-1, with its description; gone already when a repair finished its deletion.
            if (!work->locate([](xbase::WorkArea& a) { return text::trim(a.str("LINK_")) == "L-1"; })) return true;
            return orders::delete_line(*work, &list, doc, work->str("UUID_"), work->str("LINK_"), work->str("ROBS_"), 0);
        };
        // A failed write whose rows cannot all be put back leaves the journal,
        // and the next open finishes the deletion: the state is read after it.
        const auto opened_again = [&] {
            repair();
            return state();
        };
        EXPECT_GE(testsupport::sweep_write_faults({"deletion", reset, opened_again, op}), 20);
        EXPECT_GE(testsupport::sweep_kills({"deletion", data_dir_, reset, state, op, repair, op}), 20);
    }
}

}  // namespace
