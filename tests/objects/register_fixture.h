#pragma once
// A throw-away firm for the working-object tests: the objects register
// SP_OB.DBF (with its index SP_OB_S.NTX) written by the table engine into the
// data folder, the scripted Ui active, and MAG set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/test_ui.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/folders_fixture.h"

namespace objtest {

struct Obj {
    std::string code, name, kind;
};

class FirmTest : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        testsupport::FoldersTest::SetUp();
        session::session().object.MAG = "01";
        session::session().object.MAG_NAZ = "MAGACIN GOTOVIH PROIZVODA";
        session::session().object.OTIP = "P1";
    }
    void TearDown() override {
        xbase::close_all();
        testsupport::FoldersTest::TearDown();
    }

    // Writes SP_OB.DBF with the objects in this stored order, and SP_OB_S.NTX on SIFRA_.
    void write_register(const std::vector<Obj>& objects) {
        const std::string path = data_dir_ + "/SP_OB.DBF";
        xbase::create_table(path, {{"SIFRA_", 'C', 2, 0},
                                   {"NAZIV1_", 'C', 30, 0},
                                   {"OZNAK_", 'C', 2, 0},
                                   {"NAZIV_", 'C', 30, 0},
                                   {"PRG_CEN_", 'C', 2, 0}});
        xbase::UseOptions ex;
        ex.mode = xbase::OpenMode::Exclusive;
        const xbase::UseResult r = xbase::use(path, "REG", ex);
        ASSERT_TRUE(r) << r.reason;
        for (const Obj& o : objects) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("SIFRA_", o.code);
            r.area->put("NAZIV1_", o.name);
            r.area->put("OZNAK_", o.kind);
            r.area->put("NAZIV_", o.name + " (2)");
        }
        r.area->create_index(data_dir_ + "/SP_OB_S.NTX", "SIFRA_");
        xbase::close_area(*r.area);
    }

    // A firm of two material warehouses (03, 05), two plants (10, 11), a
    // finished-goods warehouse (01) and a shop (20), stored out of code order.
    void write_usual_register() {
        write_register({{"05", "MAGACIN SIROVINA", "M2"},
                        {"01", "MAGACIN GOTOVIH PROIZVODA", "P1"},
                        {"10", "POGON 1", "PJ"},
                        {"03", "MAGACIN MATERIJALA", "M1"},
                        {"11", "POGON 2", "PJ"},
                        {"20", "PRODAVNICA", "R0"}});
    }

    const dialogs::Box* last_box() const { return ui_.boxes().empty() ? nullptr : &ui_.boxes().back(); }

    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi active_{ui_};
};

}  // namespace objtest
