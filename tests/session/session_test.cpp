#include "session/session.h"

#include <gtest/gtest.h>

namespace {

TEST(Session, OneSessionThatTestsCanReset) {
    session::session().MAG = "01";
    session::session().language = "ENG-YES";
    EXPECT_EQ(session::session().MAG, "01");
    EXPECT_TRUE(session::session().english());
    session::reset_session();
    EXPECT_EQ(session::session().MAG, "");
    EXPECT_EQ(session::session().APLIKACIJA, "LOC");
    EXPECT_FALSE(session::session().english());
}

}  // namespace
