#include "docs/requisitions/reservation_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"
#include "tables/layouts.h"

namespace {

using docs::ReservationRecord;

ReservationRecord rec(std::string warehouse, std::string article, std::string identity, double quantity = 0) {
    return ReservationRecord{std::move(warehouse), std::move(article), std::move(identity), "C01-0001", quantity};
}

TEST(ReservationRecords, ProductRecordIsTheItemsIdentityInTheFinishedGoodsWarehouse) {
    const std::string link = "11111111-2222-3333-4444-555555555555";
    struct Case {
        ReservationRecord r;
        std::string link;
        bool product;
    };
    const std::vector<Case> cases = {
        {rec("01", "00010", link), link, true},
        {rec("01", "00010", link), link + "   ", true},    // the field's padding does not matter
        {rec("02", "00010", link), link, false},           // a material warehouse's record
        {rec("01", "00010", "other-list-identity"), link, false},
        {rec("01", "00010", ""), "", false},               // a blank identity belongs to no item
    };
    for (const Case& c : cases) {
        EXPECT_EQ(docs::is_product_record_of(c.r, c.link, "01"), c.product) << c.r.warehouse << " " << c.r.identity;
    }
}

TEST(ReservationRecords, MaterialRecordIsItsWarehousesAndNeverTheFinishedGoodsOne) {
    EXPECT_TRUE(docs::is_material_record_of(rec("02", "00500", "list"), "02", "01"));
    EXPECT_FALSE(docs::is_material_record_of(rec("03", "00500", "list"), "02", "01"));
    // A product record of the working object's orders is never a material reservation,
    // even when a line names the finished-goods warehouse as its material warehouse.
    EXPECT_FALSE(docs::is_material_record_of(rec("01", "00500", "link"), "01", "01"));
    EXPECT_FALSE(docs::is_material_record_of(rec("", "00500", "list"), "", "01"));
}

class ReservationIndexTest : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        path_ = data_dir_ + "/" + docs::kReservationsFile;
        xbase::create_table(path_, tables::REZERVACIJE1());
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        xbase::UseResult r = xbase::use(path_, "REZERVE", o);
        ASSERT_TRUE(r) << r.reason;
        area_ = &r.area.keep();
    }
    void TearDown() override {
        xbase::close_all();
        FoldersTest::TearDown();
    }
    void add(const std::string& warehouse, const std::string& article, const std::string& identity, double quantity,
             bool deleted = false) {
        ASSERT_TRUE(area_->append_blank());
        area_->put("MAGS_", warehouse);
        area_->put("ROBS_", article);
        area_->put("UUID_", identity);
        area_->put("KOLI_", quantity);
        if (deleted) area_->delete_record();
    }

    std::string path_;
    xbase::WorkArea* area_ = nullptr;
};

TEST_F(ReservationIndexTest, SumsPerWarehouseAndArticleAndFindsTheFirstProductRecordOfEachItem) {
    add("01", "00010", "item-a", 3);
    add("01", "00010", "item-b", 4.5);
    add(" 1", "00010", "item-x", 100);    // another code: not warehouse 01
    add("02", "00010", "list-1", 7);       // material record of warehouse 02, same article code
    add("01", "00011", "item-c", 2);
    add("01", "00010", "item-a", 1);       // a later record of item-a: counts, but is not the item's
    add("01", "00010", "item-d", 50, true);  // marked for deletion: left out

    docs::ReservationIndex index = docs::ReservationIndex::read(*area_, "01");
    EXPECT_DOUBLE_EQ(index.reserved("01", "00010"), 3 + 4.5 + 1);
    EXPECT_DOUBLE_EQ(index.reserved("02", "00010"), 7);
    EXPECT_DOUBLE_EQ(index.reserved("01", " 00011 "), 2);
    EXPECT_DOUBLE_EQ(index.reserved("01", "99999"), 0);
    ASSERT_TRUE(index.product_record("item-a"));
    EXPECT_EQ(*index.product_record("item-a"), 1u);
    EXPECT_DOUBLE_EQ(index.product_quantity("item-a"), 3);
    EXPECT_FALSE(index.product_record("list-1"));  // a material record is no item's
    EXPECT_FALSE(index.product_record("item-d"));
    EXPECT_FALSE(index.product_record("item-x"));  // not in this finished-goods warehouse

    // A record that moves to another article moves its quantity with it.
    const auto before = rec("01", "00010", "item-b", 4.5);
    index.changed(2, before, rec("01", "00011", "item-b", 4.5));
    EXPECT_DOUBLE_EQ(index.reserved("01", "00010"), 4);
    EXPECT_DOUBLE_EQ(index.reserved("01", "00011"), 6.5);
    EXPECT_EQ(*index.product_record("item-b"), 2u);
    // An appended product record is found from then on.
    index.changed(8, std::nullopt, rec("01", "00012", "item-e", 0));
    EXPECT_EQ(*index.product_record("item-e"), 8u);
}

TEST_F(ReservationIndexTest, ReadsTheDecidingFieldsTrimmed) {
    add("1 ", "  10 ", " item ", 1.25);
    area_->go_top();
    const ReservationRecord r = docs::reservation_record(*area_);
    EXPECT_EQ(r.warehouse, "1");
    EXPECT_EQ(r.article, "10");
    EXPECT_EQ(r.identity, "item");
    EXPECT_DOUBLE_EQ(r.quantity, 1.25);
}

// Codes with letters beyond ASCII, blanks at either end and tabs are the
// texts' codes: the index answers as the trimmed texts compare, and a query no
// stored field could hold finds nothing.
TEST_F(ReservationIndexTest, CodesCompareAsTheirTrimmedTexts) {
    add("01", "Šč1", " stavka-ž ", 2);
    add("01", " Šč1 ", "stavka-2", 0.5);
    add("01", "Sc1", "stavka-3", 7);     // the same letters without their marks: another code
    add("01", "\tŠč1", "stavka-4", 1);   // a tab is a blank, as trim has it
    add("Ž1", "00010", "stavka-5", 3);   // a product record of another warehouse
    add("1 ", "Sc1", "stavka-6", 4);
    const docs::ReservationIndex index = docs::ReservationIndex::read(*area_, "01");
    struct Case {
        std::string warehouse, article;
        double reserved;
    };
    for (const Case& c : std::vector<Case>{{"01", "Šč1", 3.5},
                                           {" 01 ", " Šč1 ", 3.5},
                                           {"01", "Sc1", 7},
                                           {"01", "šč1", 0},
                                           {"Ž1", "00010", 3},
                                           {"1", "Sc1", 4},
                                           {"01", "Šč\u4E2D", 0},  // no Windows-1250 form
                                           {"\u4E2D", "00010", 0}}) {
        EXPECT_DOUBLE_EQ(index.reserved(c.warehouse, c.article), c.reserved) << c.warehouse << "/" << c.article;
    }
    ASSERT_TRUE(index.product_record("stavka-ž"));
    EXPECT_EQ(*index.product_record(" stavka-ž  "), 1u);
    EXPECT_FALSE(index.product_record("stavka-5"));
    EXPECT_FALSE(index.product_record("stavka-\u4E2D"));
    EXPECT_DOUBLE_EQ(index.product_quantity("stavka-2"), 0.5);

    docs::ReservationIndex ours = docs::ReservationIndex::read(*area_, "Ž1");
    EXPECT_EQ(*ours.product_record("stavka-5"), 5u);
    // A change given as the record reads moves the sums of those codes.
    ours.changed(1, rec("01", "Šč1", "stavka-ž", 2), rec("Ž1", "00010", "stavka-ž", 2));
    EXPECT_DOUBLE_EQ(ours.reserved("01", "Šč1"), 1.5);
    EXPECT_DOUBLE_EQ(ours.reserved("Ž1", "00010"), 5);
    EXPECT_EQ(*ours.product_record("stavka-ž"), 1u);
}

// An index read for a query answers what it asks as the whole index does,
// nothing else, and follows changes of what it keeps only.
TEST_F(ReservationIndexTest, AQueryKeepsWhatItAsksAndAnswersItAsTheWholeListDoes) {
    add("01", "00010", "item-a", 3);
    add("01", "00011", "item-b", 4.5);
    add("02", "00010", "list-1", 7);
    add("01", "00010", "item-c", 1.25);
    add("01", "00012", "item-d", 2, true);
    const docs::ReservationIndex whole = docs::ReservationIndex::read(*area_, "01");
    docs::ReservationIndex asked =
        docs::ReservationIndex::read(*area_, "01", {" 01", {"00010 ", "00012", "99999"}, {"item-a", "item-d", "nobody"}});
    for (const char* article : {"00010", "00012", "99999"}) {
        EXPECT_DOUBLE_EQ(asked.reserved("01", article), whole.reserved("01", article)) << article;
    }
    EXPECT_DOUBLE_EQ(asked.reserved("01", "00011"), 0) << "not asked";
    EXPECT_DOUBLE_EQ(asked.reserved("02", "00010"), 0) << "another warehouse";
    EXPECT_EQ(asked.product_record("item-a"), whole.product_record("item-a"));
    EXPECT_FALSE(asked.product_record("item-b")) << "not asked";
    EXPECT_FALSE(asked.product_record("item-d")) << "deleted";

    // item-b's record moves to an asked article; item-a's away from it.
    asked.changed(2, rec("01", "00011", "item-b", 4.5), rec("01", "00010", "item-b", 4.5));
    asked.changed(1, rec("01", "00010", "item-a", 3), rec("01", "00011", "item-a", 3));
    EXPECT_DOUBLE_EQ(asked.reserved("01", "00010"), 4.5 + 1.25);
    EXPECT_DOUBLE_EQ(asked.reserved("01", "00011"), 0);
    EXPECT_EQ(*asked.product_record("item-a"), 1u);
    EXPECT_FALSE(asked.product_record("item-b"));
    asked.changed(6, std::nullopt, rec("01", "00012", "nobody", 0.5));
    EXPECT_EQ(*asked.product_record("nobody"), 6u);
    EXPECT_DOUBLE_EQ(asked.reserved("01", "00012"), 0.5);
}

}  // namespace
