// The pickers' copy of the objects register: the kinds asked for, the register
// closed again, and the busy and damaged register in each picker's own words.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "objects/external_choice.h"
#include "objects/objects_picker.h"
#include "objects/register_copy.h"
#include "objects/register_fixture.h"
#include "support/other_process.h"
#include "support/held_table.h"

namespace {

using objects::RegisterCopy;
using ::testing::ElementsAre;

// The tests start from the usual six-object register, call copy_register_objects and judge it by
// the returned status, by the codes read back from KOPIJA.DBF and by what stays open or selected
// afterwards. The refusals are then followed through the two pickers, which give back no object
// and explain themselves in a message box that the scripted Ui records.
class RegisterCopyTest : public objtest::FirmTest {
protected:
    void SetUp() override {
        FirmTest::SetUp();
        write_usual_register();
    }
    std::string copy_path() const { return temp_dir_ + "/KOPIJA.DBF"; }
    // Codes of the copy, in stored order.
    std::vector<std::string> copied_codes() {
        std::vector<std::string> out;
        const xbase::UseResult r = xbase::use(copy_path(), "KOPIJA", {});
        // A copy that cannot be opened is reported here, because the empty list returned next
        // would otherwise pass for the right answer in the X9 case.
        EXPECT_TRUE(r) << r.reason;
        if (!r) return out;
        for (r.area->go_top(); !r.area->eof(); r.area->skip(1)) out.push_back(r.area->str("SIFRA_"));
        xbase::close_area(*r.area);
        return out;
    }
};

TEST_F(RegisterCopyTest, OnlyTheKindsAskedForAreCopiedAndTheRegisterIsClosedAgain) {
    struct Case {
        const char* kinds;
        std::vector<std::string> codes;
    };
    // The codes come in stored order, not sorted: the register holds 05, 01, 10, 03, 11, 20, so M1
    // and M2 give 05 before 03. A kind that no object has still makes a copy, one without records.
    const Case cases[] = {
        {"M1,M2", {"05", "03"}},
        {"PJ", {"10", "11"}},
        {"R0P1", {"01", "20"}},  // a kind is found anywhere in the text
        {"X9", {}},
    };
    for (const Case& c : cases) {
        // Without this, codes left by the previous case could be read as the result of this one.
        std::filesystem::remove(copy_path());
        xbase::select(3);
        const RegisterCopy r = objects::copy_register_objects(c.kinds, copy_path());
        EXPECT_EQ(r.status, RegisterCopy::Status::Copied) << c.kinds << ": " << r.error;
        EXPECT_EQ(xbase::selected(), 3);
        EXPECT_EQ(xbase::area("OBJEKTI"), nullptr) << "the register stays open";
        EXPECT_EQ(copied_codes(), c.codes) << c.kinds;
    }
}

TEST_F(RegisterCopyTest, MissingBusyAndDamagedRegistersAreToldApart) {
    {
        // The holder lives only in this block, so the damaged and missing cases below run without
        // it.
        testsupport::OtherProcess holder([this] {
            xbase::UseOptions ex;
            ex.mode = xbase::OpenMode::Exclusive;
            return testsupport::hold_table(data_dir_ + "/SP_OB.DBF", "REG", ex);
        });
        ASSERT_TRUE(holder.holding());
        EXPECT_EQ(objects::copy_register_objects("M1", copy_path()).status, RegisterCopy::Status::Busy);
        // Each picker in its own words.
        EXPECT_EQ(objects::EXTERNI_OBJEKAT(), std::nullopt);
        EXPECT_EQ(last_box()->title, "Mreža");
        EXPECT_THAT(last_box()->lines, ElementsAre("Spisak objekata zauzet"));
        EXPECT_EQ(objects::__LISTA_BROWSER_OBJEKATA(), std::nullopt);
        EXPECT_EQ(last_box()->title, "Mreža");
        EXPECT_THAT(last_box()->lines, ElementsAre("Spisak objekata zauzet"));
    }
    // A register cut off inside its records.
    const std::string reg = data_dir_ + "/SP_OB.DBF";
    // A record takes 67 bytes, the delete flag and fields of 2, 30, 2, 30 and 2, so a cut of 40
    // ends the file inside the sixth record.
    std::filesystem::resize_file(reg, std::filesystem::file_size(reg) - 40);
    // The kinds cover all six objects, so the cut record is among those asked for.
    const RegisterCopy damaged = objects::copy_register_objects("M1,M2,PJ,P1,R0", copy_path());
    // A branch and not an assertion, so that the checks of the closed and of the missing register
    // still run after a wrong status.
    if (damaged.status == RegisterCopy::Status::Failed) {
        EXPECT_FALSE(damaged.error.empty());
        EXPECT_EQ(objects::__LISTA_BROWSER_OBJEKATA(), std::nullopt);
        EXPECT_EQ(last_box()->title, "SP_OB.DBF");
        EXPECT_EQ(last_box()->lines.at(0), "Spisak objekata nije pročitan:");
    } else {
        ADD_FAILURE() << "a damaged register was copied";
    }
    EXPECT_EQ(xbase::area("OBJEKTI"), nullptr);

    std::filesystem::remove(reg);
    EXPECT_EQ(objects::copy_register_objects("M1", copy_path()).status, RegisterCopy::Status::Missing);
    EXPECT_TRUE(ui_.windows().empty());
}

}  // namespace
