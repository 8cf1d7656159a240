/*
 * Checks that a reset returns the process-wide session to its starting values, along with state
 * bound to it and callbacks registered on it. The tests dirty the shared session, call
 * reset_session and read it again.
 */
#include "session/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Session, OneSessionThatTestsCanReset) {
    session::session().object.MAG = "01";
    session::session().language = "ENG-YES";
    EXPECT_EQ(session::session().object.MAG, "01");
    EXPECT_TRUE(session::session().english());
    session::reset_session();
    EXPECT_EQ(session::session().object.MAG, "");
    EXPECT_EQ(session::session().APLIKACIJA, "LOC");
    EXPECT_FALSE(session::session().english());
}

TEST(Session, TheGroupedValuesStartBlankAgain) {
    // The reference is taken before the reset and read after it, so the reset must refill the same
    // object; replacing it would leave holders of such references dangling.
    auto& s = session::session();
    s.docs.Spi_dok = "CS_01.DBF";
    s.offers.Spi_dodDBT = "CCP_01.DBT";
    s.firm.P_NAZIV = "Stolarija";
    s.firm.Godina_Rada = 2024;
    s.object = {"01", "Magacin", "P1", "**", "*", "*******", "*", "*", "*", "01 Magacin", true};
    session::reset_session();
    EXPECT_EQ(s.docs, session::DocumentNames{});
    EXPECT_EQ(s.offers, session::DocumentNames{});
    EXPECT_EQ(s.firm.P_NAZIV, "");
    EXPECT_EQ(s.firm.Godina_Rada, 0);
    EXPECT_FALSE(s.object.XRADI);
    EXPECT_EQ(s.object.OBJEKATIME, "");
    EXPECT_EQ(s.object.OTIP, "");
}

struct Tally {
    int count = 0;
    std::string last;
};

TEST(Session, StateBoundToTheSessionIsPutBackWithIt) {
    Tally& t = session::bound_state<Tally>();
    EXPECT_EQ(&t, &session::bound_state<Tally>()) << "one state for the process";
    t.count = 3;
    t.last = "C01-0001";
    session::reset_session();
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.last, "");
}

TEST(Session, RegisteredResetsRunAfterTheSessionInTheirOrder) {
    // Static, because the callbacks can still be run by a later reset, after this test has
    // returned.
    static std::vector<std::string> order;
    session::on_reset([] { order.push_back("first:" + session::session().object.MAG); });
    session::on_reset([] { order.push_back("second"); });
    session::session().object.MAG = "07";
    order.clear();
    session::reset_session();
    // MAG was "07" before the reset, so the empty text after "first:" shows that the callback
    // already sees the cleared session.
    EXPECT_EQ(order, (std::vector<std::string>{"first:", "second"}));
}

}  // namespace
