// Item creation, cancellation and the opening of an item in the work table,
// called as a sibling document program calls them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doc_caller_fixture.h"
#include "docs/lists/document_items.h"
#include "docs/lists/item_work_table.h"
#include "docs/base/key_tones.h"

namespace {

using testsupport::trimmed;
using testsupport::ymd;
using ::testing::ElementsAre;

// Each test starts with one document in the list and the list standing on it, because new items
// take their header from the current list record.
class DocumentItems : public testsupport::DocumentCaller {
protected:
    void SetUp() override {
        DocumentCaller::SetUp();
        add_document("N01-0003", ymd(2024, 6, 3));
        stand_on("N01-0003");
    }
    // A work table of copied rows (from the document's items) and new rows.
    void copied_and_new(int copied, int added, const std::string& number = "N01-0003") {
        // Item i gets code 0000i, quantity i and value 10 * i, so the third is 00003 with 3 and
        // 30. The pattern gives five-character codes up to i = 9.
        for (int i = 1; i <= copied; ++i) add_item(number, "0000" + std::to_string(i), i, 10.0 * i);
        docs::D_ODLEPI();
        xbase::select("oRADNA");
        // With nothing to copy, the table is emptied so that the added rows are its whole content.
        if (copied == 0) work().zap();
        // New rows follow the copied ones: with 2 copied and 3 added, rows 1 and 2 are copies and
        // rows 3 to 5 are new.
        for (int i = 0; i < added; ++i) docs::OTVORI_NOVU_STAVKU_DOKUMENTA();
    }
};

TEST_F(DocumentItems, ANewItemCarriesTheHeader) {
    work().zap();
    xbase::select("oRADNA");
    docs::OTVORI_NOVU_STAVKU_DOKUMENTA();
    // The area was opened as oRADNA; alias() gives the name in upper case.
    EXPECT_EQ(xbase::current().alias(), "ORADNA");
    EXPECT_EQ(work().reccount(), 1u);
    EXPECT_EQ(trimmed(work().str("BRJ0_")), "N01-0003");
    EXPECT_EQ(work().date("DAT0_"), ymd(2024, 6, 3));
    // add_document builds this from the last two characters of the number, so N01-0003 gives
    // VEZA-03.
    EXPECT_EQ(trimmed(work().str("BRJ1_")), "VEZA-03");
    EXPECT_EQ(work().date("DAT1_"), ymd(2024, 2, 1));
    EXPECT_EQ(work().date("VAL1_"), ymd(2024, 4, 30));
    EXPECT_EQ(work().str("ROBS_"), "     ");
    EXPECT_EQ(work().str("FLAG_"), "=");
    EXPECT_EQ(work().num("KOLI_"), 1);
    // DRAL_ is 0 in a new row, while a row copied from a stored item has a value above 0.
    // Cancelling depends on which kind of row it meets.
    EXPECT_EQ(work().num("DRAL_"), 0);
    EXPECT_TRUE(docs::N_GUT());
}

TEST_F(DocumentItems, CancellingANewRowRemovesItAndACopiedRowIsBlanked) {
    copied_and_new(1, 1);
    ASSERT_EQ(work().reccount(), 2u);
    work().go_to(1);
    // Non-zero values make the later checks meaningful: CENA_FBR_, VRED_FBR_ and TARI_ must
    // survive the cancellation, while RABP_ and PPUP_ must drop to 0.
    work().put("CENA_FBR_", 4.0);
    work().put("VRED_FBR_", 8.0);
    work().put("TARI_", "B");
    work().put("RABP_", 3.0);
    work().put("PPUP_", 20.0);
    // The new row is the last one, so removing it leaves the copied row at number 1.
    work().go_to(2);
    EXPECT_EQ(docs::D_SPONISTI(), 0);
    EXPECT_EQ(work().reccount(), 1u) << "the new row is gone, not blanked";

    work().go_to(1);
    EXPECT_EQ(docs::D_SPONISTI(), 0);
    EXPECT_EQ(work().reccount(), 1u);
    EXPECT_EQ(work().str("BRJ0_"), "PONISTENO   ");
    EXPECT_EQ(work().str("BRJ1_"), "PONISTENO   ");
    for (const char* f : {"DAT0_", "DAT1_", "VAL1_"}) EXPECT_EQ(work().date(f), xbase::empty_date()) << f;
    EXPECT_EQ(work().str("FLAG_"), "í");
    EXPECT_EQ(trimmed(work().str("STAT_")), "í");
    EXPECT_EQ(work().str("ROBN_"), std::string(25, '-'));
    EXPECT_EQ(work().str("MERA_"), "---");
    EXPECT_EQ(work().str("ROBS_"), "     ");
    for (const char* f : {"KOLI_", "PPUP_", "KOLIC_", "CENA_FAK_", "CENA_NAB_", "CENA_VPR_", "CENA_MPR_",
                          "CENA_DEV_", "VRED_FAK_", "VRED_NAB_", "VRED_VPR_", "VRED_MPR_", "DKUR_", "RABP_", "RABD_",
                          "PPOD_"})
        EXPECT_EQ(work().num(f), 0) << f;
    // These fields keep what was set above; cancelling does not clear them.
    EXPECT_EQ(work().num("CENA_FBR_"), 4);
    EXPECT_EQ(work().num("VRED_FBR_"), 8);
    EXPECT_EQ(work().str("TARI_"), "B");
    // The link to stored record 1 must survive, so that writing back changes that record.
    EXPECT_EQ(work().num("DRAL_"), 1);

    // Written back, the stored item becomes a cancelled item.
    EXPECT_TRUE(docs::D_ZALEPI());
    items().go_to(1);
    EXPECT_EQ(items().str("BRJ0_"), "PONISTENO   ");
    EXPECT_EQ(items().str("FLAG_"), "í");
    EXPECT_EQ(items().num("KOLI_"), 0);
    // Still one record: the cancelled row replaced the stored item and was not appended beside it.
    EXPECT_EQ(items().reccount(), 1u);
}

TEST_F(DocumentItems, CancellingAllItemsCancelsEachOnceAndTellsOnce) {
    struct Case {
        // Copied rows stay as cancelled rows and new ones vanish, so left equals copied. In the
        // mixed case the table shrinks from 5 rows to 2 while it is being worked through.
        int copied, added;
        std::uint32_t left;
    } cases[] = {{0, 3, 0}, {3, 0, 3}, {2, 3, 2}};
    // Serves twice: as the last digit of the document number (N01-0010, N01-0011, N01-0012) and,
    // once raised, as the number of messages expected so far.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.copied) + " copied, " + std::to_string(c.added) + " new");
        // Items are copied by document number, so a shared number could bring in rows stored by an
        // earlier case and upset the counts.
        const std::string number = "N01-001" + std::to_string(n);  // each case a document of its own
        add_document(number, ymd(2024, 6, 10));
        stand_on(number);
        copied_and_new(c.copied, c.added, number);
        ui_.answer_yes();
        EXPECT_TRUE(docs::OBRISI_SVE_STAVKE_DOKUMENTA());
        EXPECT_EQ(xbase::current().alias(), "ORADNA");
        EXPECT_EQ(work().reccount(), c.left);
        for (work().go_top(); !work().eof(); work().skip()) {
            EXPECT_EQ(work().str("BRJ0_"), "PONISTENO   ");
            EXPECT_GT(work().num("DRAL_"), 0);
        }
        ++n;
        // ui_ collects boxes over the whole loop, so the total must grow by one per case, however
        // many rows were cancelled.
        ASSERT_EQ(ui_.boxes_of(dialogs::BoxKind::Info).size(), std::size_t(n));
        EXPECT_THAT(ui_.boxes_of(dialogs::BoxKind::Info).back().lines, ElementsAre("Sve stavke obrisane"));
        EXPECT_EQ(ui_.boxes_of(dialogs::BoxKind::Info).back().title, "OK");
        ASSERT_EQ(ui_.tones().size(), std::size_t(n));
        EXPECT_EQ(ui_.tones().back().frequency, docs::tones::kAllItemsCancelled);
    }
    const dialogs::Box question = ui_.boxes_of(dialogs::BoxKind::Question).front();
    EXPECT_EQ(question.title, "Brisanje");
    EXPECT_EQ(question.lines.front(), "Brisanje svih stavki iz dokumenta");
}

TEST_F(DocumentItems, DecliningCancelsNothing) {
    copied_and_new(1, 2);
    ui_.answer_no();
    EXPECT_FALSE(docs::OBRISI_SVE_STAVKE_DOKUMENTA());
    // One copied and two new rows are all still there; a cancellation would have left one.
    EXPECT_EQ(work().reccount(), 3u);
    work().go_to(1);
    EXPECT_EQ(work().str("ROBS_"), "00001");
    EXPECT_EQ(ui_.boxes().size(), 1u) << "only the question";
    EXPECT_TRUE(ui_.tones().empty());
}

TEST_F(DocumentItems, OpeningAnItemGoesToTheProductionOrderEditor) {
    std::vector<bool> calls;
    docs::set_production_order_item_editor([&](bool is_new) { calls.push_back(is_new); });
    copied_and_new(1, 0);
    xbase::select("oRADNA");
    work().go_to(1);
    docs::TABELA_STAVKE_EDITUJ();
    // editkljuc() reflects the mode of the last opening: false here for an existing item, true
    // after the new one below.
    EXPECT_EQ(docs::editkljuc(), false);
    docs::D_SPONISTI();
    docs::TABELA_STAVKE_EDITUJ();  // a cancelled item is not edited
    docs::TABELA_STAVKE_EDITUJ(true);  // but a new one may be added
    EXPECT_THAT(calls, ElementsAre(false, true));
    EXPECT_EQ(docs::editkljuc(), true);
    // The one box comes from the refused opening of the cancelled item; the two openings that
    // reached the editor showed none.
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].kind, dialogs::BoxKind::Error);
    EXPECT_THAT(ui_.boxes()[0].lines, ElementsAre("Stavka je poništena - ne može se koristiti"));

    // REFERAT decides which editor is used. These two kinds have none here, so even a new item
    // ends in a message and the call count stays at 2.
    for (const char* kind : {"PROIZVODNO TREBOVANJE", "PROIZVODNA RECEPTURA"}) {
        session::session().REFERAT = kind;
        docs::TABELA_STAVKE_EDITUJ(true);
        EXPECT_EQ(ui_.boxes().back().title, "TABELA_STAVKE_EDITUJ");
        EXPECT_THAT(ui_.boxes().back().lines, ElementsAre("Ne pripada ni jednom REFERATU"));
    }
    EXPECT_EQ(calls.size(), 2u);

    session::session().REFERAT = "PROIZVODNI NALOG";
    // An empty editor makes the opening fail with an error box, and it also drops the lambda that
    // refers to the local calls vector.
    docs::set_production_order_item_editor({});
    docs::TABELA_STAVKE_EDITUJ(true);
    EXPECT_EQ(ui_.boxes().back().kind, dialogs::BoxKind::Error);
    EXPECT_EQ(xbase::current().alias(), "ORADNA");
}

}  // namespace
