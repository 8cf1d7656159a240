#pragma once
// A table of three numbered records, written and closed before each test, that
// the lock tests open in the modes they need.
#include <gtest/gtest.h>

#include <string>

#include "dbf_test_support.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"

namespace xbtest {

class ThreeRecordsTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        path_ = data("L.DBF");
        xbase::create_table(path_, {{"N_", 'N', 5, 0}});
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        xbase::WorkArea& a = xbase::use(path_, "MAKE", o).area.keep();
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(a.append_blank());
            a.put("N_", i);
        }
        xbase::close_area(a);
    }
    // An open that stays open for the rest of the test (or the child process).
    struct Held {
        xbase::OpenStatus status;
        std::string reason;
        xbase::WorkArea* area;  // nullptr when not opened
        explicit operator bool() const { return area != nullptr; }
    };
    Held open(const char* alias, xbase::OpenMode mode) {
        xbase::UseOptions o;
        o.mode = mode;
        xbase::UseResult r = xbase::use(path_, alias, o);
        return {r.status, r.reason, r ? &r.area.keep() : nullptr};
    }
    std::string path_;  // the table
};

}  // namespace xbtest
