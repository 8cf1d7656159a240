// The material requisition of an order and its archive, played as the order
// list calls them: every line's quantity and values checked by hand, overflow,
// the recipe match, replacement with the code and the question, the status.
#include "docs/requisitions/requisition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "docs/requisitions/requisition_archive.h"
#include "docs/base/settings_keys.h"
#include "platform/xbase/file_io.h"
#include "requisition_fixture.h"
#include "support/other_process.h"

namespace {

using namespace reqtest;

class RequisitionFlow : public RequisitionTest {
protected:
    // Two products; 00101 takes two materials from two warehouses, 00102 one.
    void small_order() {
        item("00101", 4, 1000, 1500);
        item("00102", 2.5, 200, 300);
        recipe("00101", "10001", 2.5, 10, 12, "11");
        recipe("00102", "10001", 1.2, 10, 12, "11");
        recipe("00101", "20001", 0.333, 3.33, 4, "12");
    }
    bool run() {
        open_order_list();
        return docs::TREBOVANJE_NAPRAVI_OBRISI();
    }
};

TEST_F(RequisitionFlow, SmallOrderGivesEveryLineItsQuantityAndValuesAndIsArchivedWithItsHeader) {
    small_order();
    ui_->answer_yes();
    ASSERT_TRUE(run());
    ui_->expect_done();

    const auto lines = rows("TT_01.DBF");
    ASSERT_EQ(lines.size(), 3u);
    struct Expect {
        const char* product;
        const char* material;
        const char* warehouse;
        double koli, vred_nab, vred_vpr, vred_fak, vred_mpr, kolic;
    };
    // By order line, then the product's recipe lines in record order.
    const Expect expected[] = {
        {"00101", "10001", "11", 10.000, 100.00, 120.00, 4000.00, 6000.00, 4},   // 2.5 x 4
        {"00101", "20001", "12", 1.332, 4.44, 5.33, 4000.00, 6000.00, 4},       // 0.333 x 4; 1.332 x 3.33 = 4.43556
        {"00102", "10001", "11", 3.000, 30.00, 36.00, 500.00, 750.00, 2.5},     // 1.2 x 2.5
    };
    std::set<std::string> links;
    for (std::size_t i = 0; i < 3; ++i) {
        const Fields& l = lines[i];
        const Expect& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(trimmed(l, "SIFRA_"), e.product);
        EXPECT_EQ(trimmed(l, "ROBS_"), e.material);
        EXPECT_EQ(trimmed(l, "OPST_"), e.warehouse);
        EXPECT_DOUBLE_EQ(num(l, "KOLI_"), e.koli);
        EXPECT_DOUBLE_EQ(num(l, "VRED_NAB_"), e.vred_nab);
        EXPECT_DOUBLE_EQ(num(l, "VRED_VPR_"), e.vred_vpr);
        EXPECT_DOUBLE_EQ(num(l, "VRED_FAK_"), e.vred_fak);
        EXPECT_DOUBLE_EQ(num(l, "VRED_MPR_"), e.vred_mpr);
        EXPECT_DOUBLE_EQ(num(l, "KOLIC_"), e.kolic);
        EXPECT_EQ(trimmed(l, "BRJ0_"), "C01-0007");
        EXPECT_EQ(trimmed(l, "MAGS_"), "01");
        EXPECT_EQ(trimmed(l, "GRUP_"), "86" + std::string(e.product));
        EXPECT_EQ(trimmed(l, "NAZIV_"), "Proizvod " + std::string(e.product));
        EXPECT_EQ(trimmed(l, "UUID_"), kOrderUuid);
        links.insert(trimmed(l, "LINK_"));
    }
    EXPECT_EQ(links.size(), 3u) << "every line its own LINK_";

    const auto heads = rows("TS_01.DBF");
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(trimmed(heads[0], "BRJ0_"), "C01-0007");
    EXPECT_DOUBLE_EQ(num(heads[0], "ZBIR_"), 161.33);
    EXPECT_EQ(trimmed(heads[0], "SIFRA_"), "00101");
    EXPECT_DOUBLE_EQ(num(heads[0], "KOLIC_"), 4);
    EXPECT_EQ(trimmed(heads[0], "BCOD_"), "8600101");
    EXPECT_EQ(trimmed(heads[0], "DOBN_"), "Kupac d.o.o.");
    EXPECT_EQ(trimmed(heads[0], "UUID_"), kOrderUuid);
    EXPECT_EQ(text::trim(order_status()), "TM");
    // The indexes were open while the records went in.
    EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", kNumber), 3);
    EXPECT_EQ(found_by_index("TS_01.DBF", "TS_01_B.NTX", kNumber), 1);

    const auto box = shown();
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box.back(),
              "info ARHIVA TREBOVANJA: [FORMIRANO JE I ARHIVIRANO JE TREBOVANJE] [          C01-0007 07.05.2024] []");
}

TEST_F(RequisitionFlow, TheQuestionNamesTheOrderAndNoChangesNothing) {
    small_order();
    ui_->answer_no();
    EXPECT_FALSE(run());
    ui_->expect_done();
    const auto q = boxes_of(dialogs::BoxKind::Question);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].title, "Formiraj trebovanje materijala");
    EXPECT_EQ(q[0].lines, (std::vector<std::string>{"Formira se i arhivira se:", "TREBOVANJE MATERIJALA ",
                                                    "        C01-0007", "za proizvode specificirane",
                                                    "po NARUDŽBENICI OD KUPCA ", "        C01-0007"}));
    EXPECT_TRUE(rows("TT_01.DBF").empty());
    EXPECT_TRUE(rows("XT_01_T.DBF").empty());
}

TEST_F(RequisitionFlow, AnOverflowingValueStopsTheMakingAndArchivesNothing) {
    item("00101", 4, 1000, 1500);
    recipe("00101", "10001", 2.5, 10, 12, "11");
    ui_->answer_yes();
    ASSERT_TRUE(run());
    const std::string before = order_status();
    xbase::close_all();
    // The second order's material quantity comes to exactly 999999999.
    put("CS_01.DBF", {{"BRJ0_", "C01-0008"}, {"DAT0_", day(2024, 5, 8)}, {"BRJ1_", "x"}, {"DAT1_", day(2024, 5, 8)},
                      {"VAL1_", day(2024, 5, 9)}, {"UUID_", "u8"}},
        {"CS_01_B.NTX", "CS_01_D.NTX"});
    item("00103", 999999999, 1, 1, "", "C01-0008");
    recipe("00103", "10002", 1, 1, 1, "11");
    open_order_list();
    xbase::current().skip();
    ASSERT_EQ(xbase::current().str("BRJ0_"), "C01-0008    ");
    first_box_ = ui_->boxes().size();
    ui_->answer_yes();
    EXPECT_FALSE(docs::TREBOVANJE_NAPRAVI_OBRISI());
    ui_->expect_done();
    const auto box = shown();
    ASSERT_EQ(box.size(), 3u);
    EXPECT_EQ(box[1], "error STOP upis u Trebovanje: [Nedozvoljeno veliki broj za količinu]");
    EXPECT_EQ(box[2],
              "error Formiraj trebovanje materijala: [NIJE FORMIRANO TREBOVANJE] [   C01-0008 08.05.2024] []");
    EXPECT_TRUE(rows("XT_01_T.DBF").empty()) << "no part of a wrong requisition stays";
    const auto stored = rows("TT_01.DBF");
    ASSERT_EQ(stored.size(), 1u) << "the earlier requisition stays as it was";
    EXPECT_EQ(trimmed(stored[0], "BRJ0_"), "C01-0007");
    EXPECT_EQ(rows("TS_01.DBF").size(), 1u);
    xbase::area("oSPISAK")->go_top();
    EXPECT_EQ(order_status(), before);
}

TEST_F(RequisitionFlow, TheRecipeIsFoundAndTakenByOneTrimmedComparisonInVariantMode) {
    ASSERT_TRUE(docs::write_setting(docs::keys::ON_varijanta_proizvoda, std::string("DA")));
    item("00101", 2, 10, 20, " A");
    recipe("00101", "10001", 1, 1, 1, "11", "A");   // same variant, other blanks
    recipe("00101", "10002", 1, 1, 1, "11", "B");   // another variant
    recipe("00101", "10003", 3, 1, 1, "11", "A");
    ui_->answer_yes();
    ASSERT_TRUE(run());
    ui_->expect_done();
    const auto lines = rows("TT_01.DBF");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(trimmed(lines[0], "ROBS_"), "10001");
    EXPECT_EQ(trimmed(lines[1], "ROBS_"), "10003");
    EXPECT_DOUBLE_EQ(num(lines[1], "KOLI_"), 6);
    EXPECT_EQ(session::session().ON_varijanta_proizvoda, "DA");
    EXPECT_TRUE(docs::documents_state().ima_recepture);
}

TEST_F(RequisitionFlow, WithoutVariantsEveryVariantOfTheProductCountsAndAMissingRecipeIsToldPerLine) {
    item("00101", 1, 10, 20, "A");
    item("00999", 1, 10, 20);
    recipe("00101", "10001", 1, 1, 1, "11", "A");
    recipe("00101", "10002", 1, 1, 1, "11", "B");
    ui_->answer_yes();
    ASSERT_TRUE(run());
    EXPECT_EQ(rows("TT_01.DBF").size(), 2u);
    const auto errors = boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, "NEDOSTAJU ILI SU NEDOSTUPNI PODACI");
    EXPECT_EQ(errors[0].lines[0], "Proizvod 00999 nema RECEPTURU");
}

// Nothing made says why: the order without item lines in the box itself, a
// product without a recipe in its own box before it.
TEST_F(RequisitionFlow, AnOrderWithoutRecipesOrItemsIsNotMadeAndTheArchiveIsNotCalled) {
    struct Case {
        const char* what;
        const char* product;  // the order's one item, or none
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"no item lines", nullptr,
         {"error Formiraj trebovanje materijala: [NIJE FORMIRANO TREBOVANJE] [   C01-0007 07.05.2024] "
          "[Dokument nema stavki artikala za trebovanje] []"}},
        {"no recipe", "00999",
         {"error NEDOSTAJU ILI SU NEDOSTUPNI PODACI: [Proizvod 00999 nema RECEPTURU] [ili recepture treba "
          "REKONSTRIISATI] [ ] [Treba napraviti recepturu proizvoda,] [ili treba u programu za recepture] "
          "[rekonstruisati i urediti podatke.] []",
          "error Formiraj trebovanje materijala: [NIJE FORMIRANO TREBOVANJE] [   C01-0007 07.05.2024] []"}},
    };
    recipe("00101", "10001", 1, 1, 1, "11");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.product) item(c.product, 1, 10, 20);
        first_box_ = ui_->boxes().size();
        ui_->answer_yes();
        EXPECT_FALSE(run());
        ui_->expect_done();
        std::vector<std::string> box = shown();
        ASSERT_FALSE(box.empty());
        box.erase(box.begin());  // the question
        EXPECT_EQ(box, c.boxes);
        EXPECT_TRUE(rows("TS_01.DBF").empty());
        EXPECT_EQ(text::trim(order_status()), "");
        xbase::close_all();
    }
}

TEST_F(RequisitionFlow, HeaderFieldsAreCheckedInOrderBeforeAnyQuestion) {
    xbase::close_all();
    put("CS_01.DBF", {{"BRJ0_", "C01-0001"}, {"DAT0_", day(2024, 5, 1)}}, {"CS_01_B.NTX", "CS_01_D.NTX"});
    open_order_list();  // C01-0001 comes first by number
    EXPECT_FALSE(docs::TREBOVANJE_NAPRAVI_OBRISI());
    ui_->expect_done();
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "error Stop: [Nije upisan broj-opis dokumenta za vezu proizvodnog naloga]"}));
}

TEST_F(RequisitionFlow, ReplacingAStoredRequisitionAsksTheCodeAndTheQuestion) {
    small_order();
    ui_->answer_yes();
    ASSERT_TRUE(run());
    xbase::close_all();

    // A wrong code, then a no: the stored requisition stays each time.
    ui_->answer_yes().answer_code("KRIVO");
    open_order_list();
    EXPECT_FALSE(docs::TREBOVANJE_NAPRAVI_OBRISI());
    ui_->answer_yes().answer_code("POTVRDA").answer_no();
    EXPECT_FALSE(docs::TREBOVANJE_NAPRAVI_OBRISI());
    EXPECT_EQ(rows("TT_01.DBF").size(), 3u);

    ui_->answer_yes().answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(docs::TREBOVANJE_NAPRAVI_OBRISI());
    ui_->expect_done();
    EXPECT_EQ(rows("TT_01.DBF").size(), 3u) << "replaced, not added";
    EXPECT_EQ(rows("TS_01.DBF").size(), 1u);
    EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", kNumber), 3);
    const auto q = boxes_of(dialogs::BoxKind::Question);
    ASSERT_EQ(q.size(), 6u);
    EXPECT_EQ(q[5].title, "IZMENA POSTOJEĆEG TREBOVANJA");
    EXPECT_EQ(q[5].lines, (std::vector<std::string>{"Postoji Trebovanje broj C01-0007", "koje ova operacija briše",
                                                    "i pravi novo Trebovanje C01-0007", ""}));
    EXPECT_TRUE(q[5].deletion);
}

TEST_F(RequisitionFlow, TheArchiveKeepsTheOtherStatusCodesAndAddsItsOwn) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"", "TM"}, {"PP", "PP-TM"}, {"PP-TM", "PP-TM"}, {"TM-IM", "TM-IM"}, {"PP-IM-RM", "PP-IM-RM-TM"},
        {" XY", "XY-TM"},
    };
    for (const Case& c : cases) EXPECT_EQ(docs::requisition_status(c.before), c.after) << c.before;
    // The goods-issue and list codes: an empty field takes "-" and the code; cut to 25.
    EXPECT_EQ(docs::with_status_code("", "IM"), "-IM");
    EXPECT_EQ(docs::with_status_code(" TM", "PM"), "TM-PM");
    EXPECT_EQ(docs::with_status_code("TM-PMX", "PM"), "TM-PMX");
    EXPECT_EQ(docs::with_status_code("ABCDEFGHIJKLMNOPQRSTUVWX", "RM"), "ABCDEFGHIJKLMNOPQRSTUVWX-");
}

TEST_F(RequisitionFlow, AScratchInUseGivesTheNetworkMessage) {
    small_order();
    open_order_list();
    // The scratch is in use by another work area: the network message and false.
    xbase::UseOptions ex;
    ex.mode = xbase::OpenMode::Exclusive;
    auto busy = xbase::use(tables::data_path("XT_01_T.DBF"), "BUSY", ex);
    ASSERT_TRUE(busy);
    xbase::select("oSPISAK");
    EXPECT_FALSE(docs::TREBOVANJE_NAPRAVI(kNumber, kOrderUuid));
    xbase::close_area(*busy.area);
    ASSERT_FALSE(shown().empty());
    EXPECT_NE(shown().back().find("TREBOVANJE C01-0007"), std::string::npos) << shown().back();
}

// Another workstation holds the scratch: the attempt is refused with the
// network message; once it is free again the next attempt is made and archived.
TEST_F(RequisitionFlow, AnAttemptRefusedByAHeldScratchLeavesNothingThatFailsTheNext) {
    small_order();
    {
        testsupport::OtherProcess other([] {
            // Open shared, as a user's archive has it while its question is up.
            auto r = xbase::use(tables::data_path("XT_01_T.DBF"), "HELD", {});
            if (!r) return false;
            r.area.keep();
            return true;
        });
        ASSERT_TRUE(other.holding());
        ui_->answer_yes();
        EXPECT_FALSE(run());
        xbase::close_all();
    }
    const std::vector<std::string> refused = shown();
    ASSERT_GE(refused.size(), 2u);
    EXPECT_NE(refused[refused.size() - 2].find("TREBOVANJE C01-0007"), std::string::npos) << refused[0];

    ui_->answer_yes();
    EXPECT_TRUE(run()) << "the retry is made";
    ui_->expect_done();
    const std::vector<std::string> all = shown();
    for (std::size_t i = refused.size(); i < all.size(); ++i)
        EXPECT_EQ(all[i].find("NIJE FORMIRANO"), std::string::npos) << all[i];
    EXPECT_EQ(rows("TT_01.DBF").size(), 3u);
}

// Another user has the requisition archive open: forming a stored requisition
// again is refused with the network message naming the archive, before any
// question, and the stored requisition and the order stay as they were.
TEST_F(RequisitionFlow, ARequisitionArchiveInUseElsewhereIsNamedAndLeftAsItWas) {
    small_order();
    ui_->answer_yes();
    ASSERT_TRUE(run());
    xbase::close_all();
    const std::vector<Fields> lines = rows("TT_01.DBF"), heads = rows("TS_01.DBF");
    const std::string status = order_status();
    const std::size_t before = shown().size();
    {
        testsupport::OtherProcess other([] {
            // As the archive window holds its list.
            xbase::UseOptions o;
            o.indexes = {tables::data_path("TS_01_B.NTX")};
            auto r = xbase::use(tables::data_path("TS_01.DBF"), "ARHIVA", o);
            if (!r) return false;
            r.area.keep();
            return true;
        });
        ASSERT_TRUE(other.holding());
        ui_->answer_yes();
        EXPECT_FALSE(run());
        ui_->expect_done();
        xbase::close_all();
    }
    const std::vector<std::string> all = shown();
    const std::vector<std::string> told(all.begin() + std::ptrdiff_t(before), all.end());
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[1], "error MREŽA: [Tabela ili fajl je u upotrebi na mreži.] [ARHIVA TREBOVANJA] "
                       "[Pokušajte ponovo kada ga drugi korisnik oslobodi.]");
    EXPECT_EQ(told[2], "error ARHIVA TREBOVANJA: [NIJE ARHIVIRANO TREBOVANJE] [   C01-0007 07.05.2024] []");
    EXPECT_EQ(rows("TT_01.DBF"), lines);
    EXPECT_EQ(rows("TS_01.DBF"), heads);
    EXPECT_EQ(order_status(), status);
}

}  // namespace

namespace {

using namespace reqtest;

// Makes the first write to a file whose name ends so, at or past an offset, fail once.
struct FailOnce {
    FailOnce(std::string suffix, std::uint64_t from) {
        auto fired = std::make_shared<bool>(false);
        xbase::testing::set_write_fault([=](const std::string& path, std::uint64_t off, std::size_t) {
            if (*fired || off < from || path.size() < suffix.size() ||
                path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
                return false;
            *fired = true;
            return true;
        });
    }
    ~FailOnce() { xbase::testing::set_write_fault({}); }
};

class RequisitionWriteFault : public RequisitionTest {};

TEST_F(RequisitionWriteFault, AFailedWriteOfTheNewRequisitionLeavesTheStoredOneWhole) {
    item("00101", 4, 1000, 1500);
    recipe("00101", "10001", 2.5, 10, 12, "11");
    recipe("00101", "20001", 1, 3, 4, "12");
    open_order_list();
    ui_->answer_yes();
    ASSERT_TRUE(docs::TREBOVANJE_NAPRAVI_OBRISI());
    const auto stored = rows("TT_01.DBF");
    ASSERT_EQ(stored.size(), 2u);
    const std::uint64_t size = std::filesystem::file_size(tables::data_path("TT_01.DBF"));

    first_box_ = ui_->boxes().size();
    ui_->answer_yes().answer_code("POTVRDA").answer_yes();
    {
        FailOnce fault("TT_01.DBF", size - 1);
        EXPECT_FALSE(docs::TREBOVANJE_NAPRAVI_OBRISI());
    }
    ui_->expect_done();
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().back().rfind("error ARHIVA TREBOVANJA: [NIJE ARHIVIRANO TREBOVANJE]", 0), 0u) << shown().back();
    const auto after = rows("TT_01.DBF");
    ASSERT_EQ(after.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(after[i].at("LINK_"), stored[i].at("LINK_")) << i;
    EXPECT_EQ(rows("TS_01.DBF").size(), 1u);
    EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", kNumber), 2);
}

}  // namespace

namespace {

using namespace reqtest;

class RequisitionHeader : public RequisitionTest {};

TEST_F(RequisitionHeader, WithTipTrebovanjaOtherThanZeroTheHeaderNamesWhoRequisitions) {
    ASSERT_TRUE(docs::write_setting(docs::keys::tip_trebovanja, 1.0));
    put("CC_01.DBF", {{"BRJ0_", kNumber}, {"UUID_", "another order"}, {"NAZ0_", "Drugi"}}, {"CC_01.NTX"});
    put("CC_01.DBF",
        {{"BRJ0_", kNumber}, {"UUID_", kOrderUuid}, {"OBJ0_", "0021"}, {"KOTREBA_", "Pogon 1"},
         {"NAZ0_", "Stolarija  "}, {"MES0_", " Kraljevo"}, {"ADR0_", "Zona bb"}},
        {"CC_01.NTX"});
    item("00101", 4, 1000, 1500);
    recipe("00101", "10001", 2.5, 10, 12, "11", "V1");
    ui_->answer_yes();
    open_order_list();
    ASSERT_TRUE(docs::TREBOVANJE_NAPRAVI_OBRISI());
    const auto heads = rows("TS_01.DBF");
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(trimmed(heads[0], "SIFRA_"), "0021");
    EXPECT_EQ(trimmed(heads[0], "NAZIV_"), "Pogon 1");
    EXPECT_EQ(trimmed(heads[0], "KLON_"), "Stolarija ; Kraljevo ; Zona bb");
    EXPECT_EQ(trimmed(heads[0], "BCOD_"), "");
    EXPECT_EQ(trimmed(heads[0], "JMERE_"), "");
    EXPECT_DOUBLE_EQ(num(heads[0], "KOLIC_"), 0);
    EXPECT_EQ(trimmed(heads[0], "DOBO_"), "V1") << "the first line's variant";
    EXPECT_EQ(trimmed(heads[0], "DOBN_"), "Kupac d.o.o.");
}

}  // namespace
