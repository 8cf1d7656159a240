#pragma once
// Working object "01" with empty customer-order tables made by the table
// routines, in throw-away folders, and a scripted Ui that fails the test on
// anything unexpected. The order list and the list operations build on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/test_ui.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/folders_fixture.h"
#include "tables/family_routines.h"

namespace ordertest {

class OrderTablesTest : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        session::reset_session();
        auto& s = session::session();
        s.object.MAG = "01";
        s.object.MAG_NAZ = "Magacin gotovih proizvoda";
        s.REFERAT = "NARUDZBENICA KUPCA";
        s.slova = "C";
        s.APLIKACIJA = "LOC";
        s.firm.P_NAZIV = "Probna firma d.o.o.";
        ui_ = std::make_unique<dialogs::TestUi>([](const std::string& m) { ADD_FAILURE() << m; });
        scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        tables::NARU_DBF_CREATE({}, false);
        xbase::close_all();
        first_box_ = ui_->boxes().size();
    }
    void TearDown() override {
        xbase::close_all();
        scoped_.reset();
        ui_.reset();
        session::reset_session();
        FoldersTest::TearDown();
    }

    // The boxes shown since the set-up, wait boxes left out.
    std::vector<dialogs::Box> boxes() const {
        std::vector<dialogs::Box> out;
        for (std::size_t i = first_box_; i < ui_->boxes().size(); ++i) {
            if (ui_->boxes()[i].kind != dialogs::BoxKind::Wait) out.push_back(ui_->boxes()[i]);
        }
        return out;
    }

    std::unique_ptr<dialogs::TestUi> ui_;
    std::unique_ptr<dialogs::ScopedUi> scoped_;
    std::size_t first_box_ = 0;  // boxes the set-up itself showed
};

}  // namespace ordertest
