// The fiscal receipt link window over a document list record, on both Uis.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "docs/lists/fiscal_link.h"
#include "platform/dialogs/keys.h"
#include "platform/os/folders.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/both_uis.h"
#include "support/folders_fixture.h"
#include "tables/layouts.h"

namespace {

using testsupport::OnBothUis;
using ::testing::ElementsAre;

xbase::Date ymd(int y, unsigned m, unsigned d) {
    return xbase::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// Runs every test once for each Ui type P. The base depends on P, so the tests reach inherited
// members through this->.
template <class P>
class FiscalLink : public testsupport::FoldersTest, public OnBothUis<P> {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        session::reset_session();
    }
    void TearDown() override {
        // Tables are closed before the base class tears down the folders that hold their files.
        xbase::close_all();
        FoldersTest::TearDown();
    }
    // A list of the layout holding one document with its receipt link.
    xbase::WorkArea& open_list(const xbase::Structure& layout, const std::string& name = "LIST.DBF") {
        // Kept so that free_elsewhere can open the same file a second time.
        path_ = os::join(data_dir_, name);
        xbase::create_table(path_, layout);
        auto r = xbase::use(path_, "oSPISAK", {xbase::OpenMode::Shared, false, {}});
        EXPECT_TRUE(r);
        EXPECT_TRUE(r.area->append_blank());
        r.area->put("BRJ0_", "F01-0001");
        r.area->put("BRJ1_", "0000123");
        r.area->put("DAT1_", ymd(2024, 5, 1));
        // Lets go of the new record, so that the lock seen later is the one the window's routine
        // took.
        r.area->unlock();
        return r.area.keep();
    }
    // Whether another station can take the record.
    bool free_elsewhere(std::uint32_t recno) {
        // Opens the same file under a second alias and tries to lock the record there, as another
        // station would. Closing that area gives up a lock it got, so the probe leaves nothing
        // held.
        auto other = xbase::use(path_, "other", {xbase::OpenMode::Shared, false, {}});
        EXPECT_TRUE(other);
        other.area->go_to(recno);
        const bool locked = other.area->rlock();
        xbase::close_area("other");
        return locked;
    }
    std::string path_;
};
TYPED_TEST_SUITE(FiscalLink, testsupport::BothUis, testsupport::UiNames);

TYPED_TEST(FiscalLink, TheReceiptIsTypedIntoTheLockedListRecord) {
    struct Case {
        xbase::Structure layout;
        std::size_t width;
    } cases[] = {{tables::NALOG_SPISAK1(), 12}, {tables::PRIJEMNICA_SPISAK1(), 22}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.width);
        xbase::WorkArea& list = this->open_list(c.layout, "LIST" + std::to_string(c.width) + ".DBF");
        // A two-digit year is set on purpose: the window must still show 01.05.2024, and the
        // session's own format must be back afterwards.
        session::session().date_format = "dd.mm.yy";
        session::session().century = false;
        auto& ui = this->ui();
        // Two characters more than the field holds: for width 12, fourteen are typed and twelve
        // sevens remain.
        const std::string typed = std::string(c.width, '7') + "99";
        ui.window(docs::kFiscalLinkTitle)
            .expect_value("BRJ1_", "0000123" + std::string(c.width - 7, ' '))
            .expect_value("DAT1_", "01.05.2024")
            .type("BRJ1_", typed)
            .set_date("DAT1_", ymd(2024, 5, 17))
            .key(dialogs::kEsc);
        // The window is left with Esc, yet what was typed is stored: Esc closes it without undoing
        // the entry.
        docs::DOPUNARACUNA();
        ui.expect_done();
        EXPECT_EQ(list.str("BRJ1_"), std::string(c.width, '7')) << "no longer than the field";
        EXPECT_EQ(list.date("DAT1_"), ymd(2024, 5, 17));
        EXPECT_FALSE(this->free_elsewhere(list.recno())) << "the caller still holds the record";
        EXPECT_EQ(session::session().date_format, "dd.mm.yy") << "the session's setting is back";
        EXPECT_FALSE(session::session().century);
        // The routine returns with the record still locked, so releasing it is up to the caller.
        list.unlock();
        EXPECT_TRUE(this->free_elsewhere(list.recno()));
        // Frees the alias oSPISAK, under which the next layout's list is opened.
        xbase::close_all();
    }
    EXPECT_TRUE(this->ui().boxes().empty());
}

TYPED_TEST(FiscalLink, EscapeLeavesTheLinkAndABusyRecordOpensNothing) {
    xbase::WorkArea& list = this->open_list(tables::NALOG_SPISAK1());
    auto& ui = this->ui();
    ui.window(docs::kFiscalLinkTitle).key(dialogs::kEsc);
    docs::DOPUNARACUNA();
    EXPECT_EQ(list.str("BRJ1_"), "0000123     ");
    EXPECT_EQ(list.date("DAT1_"), ymd(2024, 5, 1));
    // The first call left the record locked, and the other area can take it only after this.
    list.unlock();

    auto other = xbase::use(this->path_, "other", {xbase::OpenMode::Shared, false, {}});
    ASSERT_TRUE(other);
    other.area->go_to(list.recno());
    ASSERT_TRUE(other.area->rlock());
    // Makes the list the current area again after the second one was opened, before the routine is
    // called.
    xbase::select("oSPISAK");
    docs::DOPUNARACUNA();
    ui.expect_done();
    EXPECT_EQ(ui.windows().size(), 1u) << "no second window";
    // The busy record is told in one box, and the link stays as it was.
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].title, "MREŽA");
    EXPECT_EQ(list.str("BRJ1_"), "0000123     ");
}

}  // namespace
