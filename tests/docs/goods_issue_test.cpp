// Goods-issue notes per material warehouse from a stored requisition, played
// as a production program calls them.
#include "docs/requisitions/goods_issue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "docs/requisitions/requisition.h"
#include "platform/text/codepage.h"
#include "platform/xbase/file_io.h"
#include "requisition_fixture.h"

namespace {

using namespace reqtest;

// The tests share one pattern: store a requisition, queue the answers in ui_, call
// IZDATNICU_NAPRAVI_, then compare the boxes added since first_box_. A test that makes a second
// call must move first_box_ first, or the earlier boxes are compared again.
class GoodsIssue : public RequisitionTest {
protected:
    // The user's working production plant (subsystem 4), which the notes are
    // issued to; the production order's DOBS_/DOBN_ stay the orderer.
    void SetUp() override {
        RequisitionTest::SetUp();
        session::session().SIF_MAGPRO = "21";
        session::session().NAZ_MAGPRO = "PROIZVODNI POGON";
    }
    // The requisition of two products over materials of warehouses 11 and 12;
    // material 10001 of warehouse 11 is needed by both products.
    void stored_requisition() {
        // The totals checked later come from these numbers. Product 00101 has quantity 4 at 1000
        // and 1500, product 00102 has 2.5 at 200 and 300. Material 10001 is then needed 4 * 2.5 =
        // 10 and 2.5 * 1.2 = 3 times, and material 20001 4 * 0.333 = 1.332 times.
        item("00101", 4, 1000, 1500);
        item("00102", 2.5, 200, 300);
        recipe("00101", "10001", 2.5, 10, 12, "11");
        recipe("00102", "10001", 1.2, 10, 12, "11");
        recipe("00101", "20001", 0.333, 3.33, 4, "12");
        open_order_list();
        // This answer is for the question asked while the requisition is made, so it has to be
        // queued before the call. The answers for the notes are queued later by each test.
        ui_->answer_yes();
        // A failed ASSERT in a helper returns from the helper only; the calling test would run on
        // without a requisition.
        ASSERT_TRUE(docs::TREBOVANJE_NAPRAVI_OBRISI());
        session::session().REFERAT = "PROIZVODNI NALOG";
        // The boxes of the requisition itself are left out of what the tests compare.
        first_box_ = ui_->boxes().size();
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        // Cuts off the box's lines and keeps its kind and title. An entry without ": [" stays
        // whole, because find then gives npos and substr takes everything.
        for (const std::string& s : shown()) out.push_back(s.substr(0, s.find(": [")));
        return out;
    }
};

TEST_F(GoodsIssue, OneNotePerWarehouseWithItsArticlesTotalledAndTheOrderMarked) {
    stored_requisition();
    // One answer per warehouse, asked in the order 11, 12.
    ui_->answer_yes().answer_yes();
    docs::IZDATNICU_NAPRAVI_();
    ui_->expect_done();
    EXPECT_EQ(titles(), (std::vector<std::string>{"question Formira se IZDATNICA MATERIJALA",
                                                  "info IZDATNICA MATERIJALA Br.I11-0007",
                                                  "question Formira se IZDATNICA MATERIJALA",
                                                  "info IZDATNICA MATERIJALA Br.I12-0007"}));
    const auto q = boxes_of(dialogs::BoxKind::Question);
    EXPECT_EQ(q[0].lines, (std::vector<std::string>{"Formira se:", "IZDATNICA MATERIJALA I11-0007",
                                                    "za magacin materijala 11", "iz PROIZVODNOG NALOGA C01-0007"}));

    const auto lines11 = rows("FT_11.DBF");
    // Both products need material 10001, so two requisition lines must end in one note line.
    ASSERT_EQ(lines11.size(), 1u);
    const Fields& l = lines11[0];
    EXPECT_EQ(trimmed(l, "BRJ0_"), "I11-0007");
    EXPECT_EQ(trimmed(l, "ROBS_"), "10001");
    // At 10 and 12 per unit, the quantities 10 and 3 give 100 + 30 and 120 + 36 below. The other
    // two values are those of the products: 4 * 1000 + 2.5 * 200 and 4 * 1500 + 2.5 * 300.
    EXPECT_DOUBLE_EQ(num(l, "KOLI_"), 13);        // 10 + 3
    EXPECT_DOUBLE_EQ(num(l, "VRED_NAB_"), 130);   // 100 + 30
    EXPECT_DOUBLE_EQ(num(l, "VRED_VPR_"), 156);   // 120 + 36
    EXPECT_DOUBLE_EQ(num(l, "VRED_FAK_"), 4500);  // 4000 + 500
    EXPECT_DOUBLE_EQ(num(l, "VRED_MPR_"), 6750);  // 6000 + 750
    // The unit price must not be added up with the values: 156 / 13 is still 12, while a sum over
    // the two lines would give 24.
    EXPECT_DOUBLE_EQ(num(l, "CENA_VPR_"), 12);
    EXPECT_EQ(trimmed(l, "BRJ1_"), "00101") << "the first line's product";
    EXPECT_EQ(trimmed(l, "OPST_"), "01") << "the object of the order";
    EXPECT_EQ(trimmed(l, "MAGS_"), "11");
    EXPECT_EQ(trimmed(l, "DOBO_"), "R");
    EXPECT_EQ(trimmed(l, "ZNAK_"), "6");
    // The field is read as converted text, so the expected byte goes through the same code page
    // conversion before the comparison.
    EXPECT_EQ(l.at("FLAG_").text(), text::from_cp1250("\xFE"));
    EXPECT_EQ(l.at("DAT0_").date(), day(2024, 5, 7));

    const auto head11 = rows("FS_11.DBF");
    ASSERT_EQ(head11.size(), 1u);
    EXPECT_EQ(trimmed(head11[0], "BRJ0_"), "I11-0007");
    EXPECT_EQ(trimmed(head11[0], "BRJ1_"), "C01-0007");
    // The header's total is the sum of VRED_VPR_ over the note's lines, not the 130 of VRED_NAB_.
    EXPECT_DOUBLE_EQ(num(head11[0], "ZBIR_"), 156);
    // The working plant, not the order list's orderer 0042 Kupac d.o.o.
    EXPECT_EQ(trimmed(head11[0], "DOBS_"), "21");
    EXPECT_EQ(trimmed(head11[0], "DOBN_"), "PROIZVODNI POGON");
    EXPECT_EQ(trimmed(head11[0], "MAGN_"), "MATERIJAL ZA PROIZVODNJU");
    // The header carries 00 here although its line carries the order's object 01.
    EXPECT_EQ(trimmed(head11[0], "OPST_"), "00");
    const auto lines12 = rows("FT_12.DBF");
    ASSERT_EQ(lines12.size(), 1u);
    EXPECT_DOUBLE_EQ(num(lines12[0], "KOLI_"), 1.332);
    // 1.332 * 4 = 5.328, stored rounded to two decimals.
    EXPECT_DOUBLE_EQ(num(rows("FS_12.DBF")[0], "ZBIR_"), 5.33);
    // The search key is padded with blanks to 12 characters. Finding the row this way shows that
    // the index was updated along with the table.
    EXPECT_EQ(found_by_index("FT_11.DBF", "FT_11_B.NTX", "I11-0007    "), 1);
    EXPECT_EQ(found_by_index("FS_12.DBF", "FS_12_B.NTX", "I12-0007    "), 1);
    EXPECT_EQ(text::trim(order_status()), "TM-IM");

    // Again: each number is taken, nothing is stored and the status stays.
    first_box_ = ui_->boxes().size();
    // No answers are queued for this run: a taken number is reported before the question would be
    // asked.
    docs::IZDATNICU_NAPRAVI_();
    ui_->expect_done();
    EXPECT_EQ(titles(), (std::vector<std::string>{"error Postoji : IZDATNICA MATERIJALA broj I11-0007",
                                                  "error Postoji : IZDATNICA MATERIJALA broj I12-0007"}));
    EXPECT_EQ(rows("FT_11.DBF").size(), 1u);
    EXPECT_EQ(text::trim(order_status()), "TM-IM");
}

TEST_F(GoodsIssue, NoForOneWarehouseStoresTheOtherAndNoEverywhereLeavesTheStatus) {
    stored_requisition();
    // Both warehouses are asked about even after the first no; a refusal skips one note and does
    // not end the run.
    ui_->answer_no().answer_no();
    docs::IZDATNICU_NAPRAVI_();
    EXPECT_EQ(text::trim(order_status()), "TM");
    // Nothing was stored by the first run, so the same two numbers are free and both questions
    // come again.
    ui_->answer_no().answer_yes();
    docs::IZDATNICU_NAPRAVI_();
    ui_->expect_done();
    EXPECT_TRUE(rows("FS_11.DBF").empty());
    EXPECT_EQ(rows("FS_12.DBF").size(), 1u);
    // One stored note is enough to move the status from TM to TM-IM, although warehouse 11 still
    // has none.
    EXPECT_EQ(text::trim(order_status()), "TM-IM");
}

TEST_F(GoodsIssue, AWarehouseCodeThatIsNotTwoDigitsIsRefusedAndNamesNoFile) {
    open_order_list();
    session::session().REFERAT = "PROIZVODNO TREBOVANJE";
    // Writes a requisition line straight into the table, so that warehouse codes can be stored
    // which the recipes of the other tests do not have. The line's warehouse stands in OPST_.
    const auto line = [](const char* warehouse, const char* article) {
        put("TT_01.DBF", {{"BRJ0_", kNumber}, {"DAT0_", day(2024, 5, 7)}, {"OPST_", warehouse}, {"ROBS_", article},
                          {"KOLI_", 1.0}, {"VRED_VPR_", 2.0}, {"SIFRA_", "00101"}});
    };
    line("1x", "10001");
    line("..", "10002");
    line("3 ", "10003");  // the code of warehouse 03, which has no book
    line("11", "10004");
    // One answer is enough, because only the line of warehouse 11 gets as far as the question.
    ui_->answer_yes();
    docs::IZDATNICU_NAPRAVI_();
    ui_->expect_done();
    // The boxes follow the order of the stored lines, not the order of the codes: 03 is reported
    // before 11 is asked about. A refused line does not stop the lines after it.
    EXPECT_EQ(titles(), (std::vector<std::string>{"error NEISPRAVNA ŠIFRA MAGACINA", "error NEISPRAVNA ŠIFRA MAGACINA",
                                                  "error NEMA KNJIGE IZDATNICA MATERIJALA",
                                                  "question Formira se IZDATNICA MATERIJALA",
                                                  "info IZDATNICA MATERIJALA Br.I11-0007"}));
    // The stored code "3 " is shown in its two-digit form, which is also the form the book is
    // looked for under.
    EXPECT_EQ(boxes_of(dialogs::BoxKind::Error)[2].lines[2], "                           03");
    const auto l = rows("FT_11.DBF");
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(trimmed(l[0], "ROBS_"), "10004");
    EXPECT_FALSE(tables::data_file_exists("FS_1x.DBF"));
    // An unusable warehouse code gives an empty number, so no note number can be built from it.
    EXPECT_EQ(docs::BROJ_IZDATNICE("..", kNumber), "");
}

TEST_F(GoodsIssue, ABookWithoutItsIndexIsIndexedForItsOwnWarehouseFirst) {
    stored_requisition();
    // One index of the header table and one of the line table are removed, so both tables of the
    // book have to be indexed again.
    tables::erase_data_file("FS_12_D.NTX");
    tables::erase_data_file("FT_12_B.NTX");
    // Warehouse 11 comes first and is refused. The indexes made afterwards must belong to
    // warehouse 12 and not to the book handled before it.
    ui_->answer_no().answer_yes();
    docs::IZDATNICU_NAPRAVI_();
    ui_->expect_done();
    EXPECT_TRUE(tables::data_file_exists("FS_12_D.NTX"));
    // The new line is found through the rebuilt index, so the index exists before the line is
    // added or takes it in later.
    EXPECT_EQ(found_by_index("FT_12.DBF", "FT_12_B.NTX", "I12-0007    "), 1);
}

TEST_F(GoodsIssue, WithoutARequisitionOrAWorkingPlantNothingIsMade) {
    open_order_list();
    docs::IZDATNICU_NAPRAVI_();
    EXPECT_EQ(titles(), (std::vector<std::string>{"error NE POSTOJI TREBOVANJE"}));
    // The order list's DOBS_ is the orderer and decides nothing.
    xbase::WorkArea& list = xbase::current();
    // The list record must be locked before put may change it.
    ASSERT_TRUE(list.rlock());
    list.put("DOBS_", xbase::Value(""));
    list.unlock();
    first_box_ = ui_->boxes().size();
    docs::IZDATNICU_NAPRAVI_();
    EXPECT_EQ(titles(), (std::vector<std::string>{"error NE POSTOJI TREBOVANJE"}));
    // No working plant chosen: a blank code, or the "00" start-up puts for none.
    xbase::close_area("oSPISAK");
    stored_requisition();
    // With a requisition now stored, the missing plant is the only reason left to stop. No answer
    // is queued, so a question in any of the three rounds would also break the expected list.
    for (const char* code : {"", "  ", "00"}) {
        SCOPED_TRACE(std::string("[") + code + "]");
        session::session().SIF_MAGPRO = code;
        first_box_ = ui_->boxes().size();
        docs::IZDATNICU_NAPRAVI_();
        // The whole entry is compared here, not just its title, because the reason stands in the
        // box's line.
        EXPECT_EQ(shown(), (std::vector<std::string>{"error Stop: [Nije upisana šifra proizvodnog pogona]"}));
    }
    ui_->expect_done();
    EXPECT_TRUE(rows("FS_11.DBF").empty());
    EXPECT_TRUE(rows("FS_12.DBF").empty());
    EXPECT_EQ(text::trim(order_status()), "TM");
}

TEST(WorkingPlant, ACodeOtherThanBlankOrNoneIsThePlant) {
    // The code alone decides: a name without a usable code still gives no plant.
    EXPECT_FALSE(docs::working_plant("", "PROIZVODNI POGON"));
    EXPECT_FALSE(docs::working_plant("   ", "PROIZVODNI POGON"));
    EXPECT_FALSE(docs::working_plant("00", ""));
    // Outer blanks are removed from both values, so padded session fields give the bare code and
    // name.
    const auto p = docs::working_plant(" 21 ", "PROIZVODNI POGON   ");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->code, "21");
    EXPECT_EQ(p->name, "PROIZVODNI POGON");
}

// The number is I, the warehouse in two digits, a dash and four digits from the part of the order
// number after its dash. So " 7" with X01-12 gives I07-0012, and an order number without a dash
// gives 0000.
TEST(GoodsIssueNumber, WarehouseTwoDigitsAndTheOrdersFourDigits) {
    struct Case {
        // An absent value and an empty one differ: no warehouse at all counts as 00, while an
        // empty warehouse text is refused and gives an empty number.
        std::optional<std::string> mag, brj0;
        const char* expected;
    };
    const Case cases[] = {
        {"3", "X01-0123", "I03-0123"},    {"12", "T04-0045    ", "I12-0045"}, {std::nullopt, std::nullopt, "I00-0000"},
        {"03", "X01", "I03-0000"},        {" 7", "X01-12", "I07-0012"},      {"1x", "X01-0001", ""},
        {"123", "X01-0001", ""},          {"", "X01-0001", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(docs::BROJ_IZDATNICE(c.mag, c.brj0), c.expected) << c.mag.value_or("-");
}

// Blanks around the digits are dropped and a single digit gets a leading zero, so "3 " and " 3"
// both become 03. A sign, a dot, a letter or a third digit gives no code.
TEST(WarehouseCode, OnlyOneOrTwoDigitsBetweenBlanks) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"03", "03"}, {"3", "03"}, {" 3", "03"}, {"3 ", "03"}, {"12", "12"}, {"", std::nullopt}, {"  ", std::nullopt},
        {"1x", std::nullopt}, {"..", std::nullopt}, {"/1", std::nullopt}, {"-1", std::nullopt}, {"123", std::nullopt},
    };
    // Inside this loop text is the table's string and hides the namespace of the same name.
    for (const auto& [text, code] : cases) EXPECT_EQ(docs::material_warehouse_code(text), code) << text;
}

}  // namespace

namespace {

using namespace reqtest;

// Gives the write-fault test its own suite name while keeping the setup and helpers of GoodsIssue.
class GoodsIssueWriteFault : public GoodsIssue {};

TEST_F(GoodsIssueWriteFault, AHeaderThatCannotBeWrittenTakesTheNotesLinesAway) {
    stored_requisition();
    // The size before the run tells a write of a new record, at the end of the file, from a write
    // near its start.
    const std::uint64_t size = std::filesystem::file_size(tables::data_path("FS_11.DBF"));
    // The hook gets a copy of the captures, so the flag is shared through a pointer; the test can
    // then see whether the fault happened.
    auto fired = std::make_shared<bool>(false);
    xbase::testing::set_write_fault([=](const std::string& path, std::uint64_t off, std::size_t) {
        // Lets through the writes to other files and those before the last old byte. A table may
        // end in a one-byte end mark which a new record overwrites, so offset size - 1 already
        // counts as an append: with size 1000, offset 998 passes and 999 fails. Adding 1 to off
        // avoids subtracting from an unsigned size.
        if (*fired || off + 1 < size || path.find("FS_11.DBF") == std::string::npos) return false;
        *fired = true;
        return true;
    });
    ui_->answer_yes().answer_yes();
    docs::IZDATNICU_NAPRAVI_();
    // The hook lies outside the fixture and would otherwise stay set for the tests that follow.
    xbase::testing::set_write_fault({});
    ui_->expect_done();
    EXPECT_TRUE(*fired);
    // The failed note ends in an error box instead of its number, and the run goes on to warehouse
    // 12.
    EXPECT_EQ(titles(), (std::vector<std::string>{"question Formira se IZDATNICA MATERIJALA",
                                                  "error IZDATNICA MATERIJALA",
                                                  "question Formira se IZDATNICA MATERIJALA",
                                                  "info IZDATNICA MATERIJALA Br.I12-0007"}));
    EXPECT_TRUE(rows("FT_11.DBF").empty()) << "no line without its header";
    EXPECT_TRUE(rows("FS_11.DBF").empty());
    EXPECT_EQ(rows("FS_12.DBF").size(), 1u);
    // The status moves on because of the note of warehouse 12 alone.
    EXPECT_EQ(text::trim(order_status()), "TM-IM");
}

}  // namespace
