#pragma once
// A sibling document program as the shared library's item routines meet it:
// its document list under oSPISAK, its items (shared, in number order) under
// oRACUNI and its exclusive work table of the items layout under oRADNA, all
// of the production-order family, in the test's data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/folders_fixture.h"
#include "support/held_table.h"
#include "tables/layouts.h"

namespace testsupport {

inline xbase::Date ymd(int y, unsigned m, unsigned d) {
    return xbase::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// A field's text without its trailing blanks.
inline std::string trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

class DocumentCaller : public FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        session::reset_session();
        session::session().REFERAT = "PROIZVODNI NALOG";
        list_path_ = os::join(data_dir_, "XS_01.DBF");
        items_path_ = os::join(data_dir_, "XT_01.DBF");
        items_index_ = os::join(data_dir_, "XT_01_B.NTX");
        xbase::create_table(list_path_, tables::NALOG_SPISAK1());
        xbase::create_table(items_path_, tables::NALOG_STAVKE1());
        xbase::create_table(os::join(temp_dir_, "RADNA.DBF"), tables::NALOG_STAVKE1());
        {
            auto r = xbase::use(items_path_, "tmp", {xbase::OpenMode::Exclusive, false, {}});
            ASSERT_TRUE(r);
            r.area->create_index(items_index_, "BRJ0_");
            xbase::close_area("tmp");
        }
        ASSERT_TRUE(testsupport::hold_table(list_path_, "oSPISAK", {xbase::OpenMode::Shared, false, {}}));
        ASSERT_TRUE(testsupport::hold_table(items_path_, "oRACUNI", {xbase::OpenMode::Shared, false, {items_index_}}));
        ASSERT_TRUE(testsupport::hold_table(os::join(temp_dir_, "RADNA.DBF"), "oRADNA", {xbase::OpenMode::Exclusive, false, {}}));
    }
    void TearDown() override {
        xbase::close_all();
        FoldersTest::TearDown();
    }

    xbase::WorkArea& list() { return *xbase::area("oSPISAK"); }
    xbase::WorkArea& items() { return *xbase::area("oRACUNI"); }
    xbase::WorkArea& work() { return *xbase::area("oRADNA"); }

    // Appends a document to the list and leaves the list on it.
    void add_document(const std::string& number, xbase::Date date) {
        ASSERT_TRUE(list().append_blank());
        list().put("BRJ0_", number);
        list().put("DAT0_", date);
        list().put("BRJ1_", "VEZA-" + number.substr(number.size() - 2));
        list().put("DAT1_", ymd(2024, 2, 1));
        list().put("VAL1_", ymd(2024, 4, 30));
        list().put("DOBS_", "00042");
        list().put("MAGS_", "01");
        list().unlock();
    }
    // Appends an item of the document; gives its record number.
    std::uint32_t add_item(const std::string& number, const std::string& article, double quantity,
                           double value = 0) {
        xbase::WorkArea& a = items();
        EXPECT_TRUE(a.append_blank());
        a.put("BRJ0_", number);
        a.put("ROBS_", article);
        a.put("ROBN_", "Artikal " + article);
        a.put("KOLI_", quantity);
        a.put("VRED_VPR_", value);
        a.put("CENA_FBR_", 7.5);
        a.put("TARI_", "A");
        a.put("LINK_", "link-" + number + "-" + article);
        a.put("UUID_", "doc-" + number);
        const std::uint32_t recno = a.recno();
        a.unlock();
        return recno;
    }
    // The list positioned on the document of that number.
    void stand_on(const std::string& number) {
        list().go_top();
        while (!list().eof() && list().str("BRJ0_") != number + std::string(12 - number.size(), ' ')) list().skip();
        ASSERT_FALSE(list().eof()) << number;
    }

    std::string list_path_, items_path_, items_index_;
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

}  // namespace testsupport
