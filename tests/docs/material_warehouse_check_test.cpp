// The check that a code names a materials warehouse of the objects register.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "docs/requisitions/material_warehouse_check.h"
#include "platform/xbase/table_ops.h"
#include "requisition_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes a small objects register to SP_OB.DBF, asks the check for a code and looks at what comes
// back: the four fields of the record at their full widths, or an empty result with a box. A
// rejected code brings a listing of the material warehouses there are; a register that can't be
// opened gets a box of its own.
class MaterialWarehouseCheck : public reqtest::RequisitionTest {
protected:
    void register_of(const std::vector<std::vector<std::string>>& objects) {
        xbase::create_table(tables::data_path("SP_OB.DBF"),
                            {{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 30, 0}, {"OZNAK_", 'C', 2, 0}, {"PRG_CEN_", 'C', 3, 0}});
        for (const auto& o : objects)
            put("SP_OB.DBF", {{"SIFRA_", o[0]}, {"NAZIV1_", o[1]}, {"OZNAK_", o[2]}, {"PRG_CEN_", o[3]}});
    }
};

TEST_F(MaterialWarehouseCheck, OnlyAMaterialsWarehouseOfTheExactCodeIsTaken) {
    // An OZNAK_ that begins with M makes a material warehouse, a lone M included. Of the two with
    // code 05 the first in the register is returned, while the listing below names both.
    register_of({{"01", "Gotovi proizvodi", "P1", "A"},
                 {"05", "Limovi", "M1", "B"},
                 {"06", "Pogon", "PJ", "C"},
                 {"05", "Drugi limovi", "M2", "D"},
                 {"07", "Boje", "M", ""}});
    EXPECT_THAT(docs::PROVERI_OBJEKAT_MAGACINA_MATERIJALA("05"), ElementsAre("05", "Limovi                        ", "M1", "B  "));
    EXPECT_THAT(shown(), IsEmpty());

    const std::string listing = "error POGREŠNA ŠIFRA MAGACINA MATERIJALA: [Ne postoji magacin materijala:  X] [ ] "
                                "[Postoje sledeći magacini materijala:] [05 Limovi] [05 Drugi limovi] [07 Boje]";
    // 01 and 06 are in the register but carry other marks; 5, and 05 with a trailing space, miss
    // the exact two characters.
    for (const char* wrong : {"01", "06", "5", "05 ", "99"}) {
        first_box_ = ui_->boxes().size();
        EXPECT_THAT(docs::PROVERI_OBJEKAT_MAGACINA_MATERIJALA(wrong), IsEmpty()) << wrong;
        std::string expected = listing;
        expected.replace(expected.find("  X]"), 4, std::string("  ") + wrong + "]");
        EXPECT_THAT(shown(), ElementsAre(::testing::StartsWith(expected))) << wrong;
    }
}

TEST_F(MaterialWarehouseCheck, ARegisterWithoutMaterialsWarehousesOrInUse) {
    register_of({{"01", "Gotovi proizvodi", "P1", "A"}});
    EXPECT_THAT(docs::PROVERI_OBJEKAT_MAGACINA_MATERIJALA("01"), IsEmpty());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_THAT(shown()[0], ::testing::HasSubstr("[Postoje sledeći magacini materijala:]"));
    EXPECT_THAT(shown()[0], ::testing::Not(::testing::HasSubstr("Gotovi")));

    // A register held exclusively gives the same empty result, so it is the box that tells this
    // from a wrong code.
    xbase::UseOptions ex;
    ex.mode = xbase::OpenMode::Exclusive;
    auto held = xbase::use(tables::data_path("SP_OB.DBF"), "HELD", ex);
    ASSERT_TRUE(held);
    first_box_ = ui_->boxes().size();
    EXPECT_THAT(docs::PROVERI_OBJEKAT_MAGACINA_MATERIJALA("01"), IsEmpty());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_THAT(shown()[0], ::testing::HasSubstr("REGISTAR OBJEKATA"));
    xbase::close_area(*held.area);
}

}  // namespace
