// The order form's save into a data folder that takes no new file: the box
// names the missing right to write and the folder, never another user, and
// the items stay as they were.
#include <gtest/gtest.h>

#include <filesystem>

#include "form_fixture.h"
#include "orders/item_lines.h"
#include "orders/order_save.h"
#include "orders/work_table.h"
#include "platform/dialogs/guard.h"
#include "support/no_write_right.h"

namespace {

using formtest::FormTest;

TEST_F(FormTest, ASaveWithoutTheRightToWriteNamesItAndWritesNothing) {
    const orders::DocumentContext doc = orders::document_context(session::session());
    xbase::WorkArea& list = *xbase::area("oSPISAK");
    session::FormState form;
    xbase::AreaHandle work = orders::make_work_copy(list, doc, form);
    ASSERT_TRUE(work);
    ASSERT_TRUE(work->locate([](xbase::WorkArea& a) { return text::trim(a.str("LINK_")) == "L-2"; }));
    work->put("VRED_FBR_", 70.0);
    work->commit();
    const std::string before = testsupport::slurp(data("CT_01.DBF"));
    bool saved = true;
    {
        testsupport::NoWriteRight locked(data_dir_);
        dialogs::guarded([&] { saved = orders::write_back(list, *work, doc); });
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(testsupport::slurp(data("CT_01.DBF")), before);
    const std::string folder = std::filesystem::path(data_dir_).filename().string();
    bool named = false;
    for (const dialogs::Box& b : ui_.boxes()) {
        EXPECT_NE(b.title, "MREŽA") << (b.lines.empty() ? "" : b.lines[0]);
        for (const std::string& l : b.lines) named = named || l == "NEMA PRAVA UPISA ZA FOLDER " + folder;
    }
    EXPECT_TRUE(named) << (ui_.boxes().empty() || ui_.boxes().back().lines.empty() ? "" : ui_.boxes().back().lines[0]);
    try {
        if (xbase::area("oRADNA")) xbase::close_area("oRADNA");
    } catch (const std::exception&) {
    }
}

}  // namespace
