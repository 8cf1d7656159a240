// Goods or products: the caption, the switch and the explanation of a
// goods-received note and of a price levelling.
#include <gtest/gtest.h>

#include "docs/lists/receipt_caption.h"
#include "docs_list_fixture.h"

namespace doclists {
namespace {

// Checks how the goods or products mark in DOBO_ of the current list record is read, switched and
// explained. A capital P reads as products, while a blank or a small p reads as goods. The tests
// open a list and stand on a record before they call the routines, which take no arguments and
// work on that record and on the session's REFERAT. The kind word in REFERAT selects the wording
// of the boxes, so a test can change kind by setting it alone.
class CaptionTest : public DocsListTest {
protected:
    void SetUp() override {
        DocsListTest::SetUp();
        use_kind(kKalkulacija);
    }
};

// Two switches make a full round: blank to P with the products box, then P back to blank with the
// goods box. The caption is read before, between and after them.
TEST_F(CaptionTest, SwitchTurnsTheNoteOverAndTellsWhatItIsNow) {
    struct Case {
        const char* kind;
        std::vector<std::string> products, goods;
        const char* products_title;
        const char* goods_title;
    };
    const Case cases[] = {
        {"KALKULACIJA",
         {"Dokument je kalkulacija cene PROIZVODA", "Kontira se na klasu 9 na konta proizvoda."},
         {"Dokument je kalkulacija cene ROBE", "Kontira se na klasu 9 kao analitika sa R"},
         "PRIJEMNICA PROIZVODA", "PRIJEMNICA ROBE"},
        {"NIVELACIJA", {"Dokument je nivelacija cene PROIZVODA"}, {"Dokument je nivelacija cene ROBE"},
         "NIVELACIJA CENE PROIZVODA", "NIVELACIJA CENE ROBE"},
    };
    for (const Case& c : cases) {
        use_kind(kKalkulacija);
        // Set after use_kind, so that the case's own word is the one in force. The levelling case
        // thus differs from the first in this word only.
        session::session().REFERAT = c.kind;
        document({{"BRJ0_", "K01-0001"}});
        xbase::WorkArea& list = open_list();
        list.go_top();
        // Boxes pile up over both cases, so each case looks at its own two from this index on.
        const std::size_t before = boxes().size();
        EXPECT_EQ(docs::PR_CAPTION_PROCITAJ(), "Roba -") << c.kind;
        docs::PR_CAPTION_PROMENI();
        EXPECT_EQ(list.str("DOBO_"), "P");
        EXPECT_EQ(docs::PR_CAPTION_PROCITAJ(), "Proizvodi");
        docs::PR_CAPTION_PROMENI();
        // Goods are stored as a blank, not as a letter of their own.
        EXPECT_EQ(list.str("DOBO_"), " ");
        EXPECT_EQ(docs::PR_CAPTION_PROCITAJ(), "Roba -");
        const auto b = boxes();
        // Stops here on a wrong count, because the lines below index the two new boxes.
        ASSERT_EQ(b.size(), before + 2) << c.kind;
        EXPECT_EQ(b[before].title, c.products_title);
        EXPECT_EQ(b[before].lines, c.products);
        EXPECT_EQ(b[before + 1].title, c.goods_title);
        EXPECT_EQ(b[before + 1].lines, c.goods);
    }
}

// A small p counts as goods, so the switch turns it into a capital P rather than a blank. While
// the record is locked elsewhere the switch changes nothing and shows no box; once the lock is
// released the same call succeeds.
TEST_F(CaptionTest, SmallPIsGoodsAndALockedRecordStaysSilently) {
    document({{"BRJ0_", "K01-0001"}, {"DOBO_", "p"}});
    xbase::WorkArea& list = open_list();
    list.go_top();
    EXPECT_EQ(docs::PR_CAPTION_PROCITAJ(), "Roba -");
    xbase::UseResult r;
    // A second, separate opening of the same table plays the other user, since the lock has to be
    // held outside the list's own area.
    auto other = xbase::WorkArea::open_detached(tables::data_path(session::session().docs.Spi_dok), {}, r);
    ASSERT_TRUE(other->lock_record(list.recno()));
    docs::PR_CAPTION_PROMENI();
    EXPECT_EQ(list.str("DOBO_"), "p");
    EXPECT_TRUE(boxes().empty());
    other->unlock();
    docs::PR_CAPTION_PROMENI();
    EXPECT_EQ(list.str("DOBO_"), "P");
}

TEST_F(CaptionTest, ExplanationLinesAreSixtyNineWideUnderTheKindsTitle) {
    struct Case {
        const char* kind;
        const char* title;
        const char* first;
        const char* fifth;
    };
    const Case cases[] = {
        {"KALKULACIJA", "Kalkulacija: Roba ili Proizvodi",
         "Kod kalkulacije prijemnice trgovačke robe ili sopstvenih proizvoda   ",
         "označava se kao kalkulacija za prijem robe.                          "},
        {"NIVELACIJA", "Nivelacija: Roba ili Proizvodi",
         "Kod Nivelacije cene zaliha trgovačke robe ili sopstvenih proizvoda   ",
         "označava se kao nivelacija cena robe robe.                           "},
    };
    for (const Case& c : cases) {
        session::session().REFERAT = c.kind;
        // The explanation waits for a choice, so the answer is queued first; expect_done() at the
        // end proves that both cases used theirs.
        ui_->answer_choice(1);
        docs::PR_CAPTION_UPUTSTVO();
        const dialogs::Box& b = ui_->boxes().back();
        EXPECT_EQ(b.title, c.title);
        ASSERT_EQ(b.lines.size(), 12u);
        EXPECT_EQ(b.lines[0], c.first);
        EXPECT_EQ(b.lines[4], c.fifth);
        EXPECT_EQ(b.lines[7], std::string(69, ' '));
        // This blank line is one character shorter than the rest, which is why index 10 is skipped
        // in the width check below.
        EXPECT_EQ(b.lines[10], std::string(68, ' '));
        EXPECT_EQ(b.lines[11], "Postavljanje oznake Roba ili Proizvodi vrši se istoimenim tasterom.  ");
        for (std::size_t i = 0; i < b.lines.size(); ++i)
            if (i != 10) {
                // Counts characters, not bytes: letters such as č and š take two bytes in UTF-8,
                // so size() would give more than 69 for such lines.
                EXPECT_EQ(text::length(b.lines[i]), 69u) << c.kind << " line " << i + 1;
            }
    }
    ui_->expect_done();
}

}  // namespace
}  // namespace doclists
