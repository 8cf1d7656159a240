/*
 * Checks that a record stamp joins two-digit parts, the user number, month, day, hour and minute,
 * with the second added in the long form and no year. The user number comes from the session,
 * reset before each test, and the moment is passed in, so the expected strings do not depend on
 * the clock.
 */
#include "docs/base/record_stamp.h"

#include <gtest/gtest.h>

#include <ctime>

#include "session/session.h"

namespace {

std::chrono::system_clock::time_point local_time(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 leaves it to mktime whether summer time applies, so the hour given stays the local hour.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

class RecordStampTest : public ::testing::Test {
protected:
    void SetUp() override { session::reset_session(); }
};

TEST_F(RecordStampTest, JoinsUserMonthDayHourMinuteAndTheLongFormTheSecond) {
    session::session().KORISNIK = 7;
    const auto at = local_time(2024, 3, 3, 9, 5, 42);
    EXPECT_EQ(docs::record_stamp(docs::StampForm::Minutes, at), "0703030905");
    EXPECT_EQ(docs::record_stamp(docs::StampForm::Seconds, at), "070303090542");
}

TEST_F(RecordStampTest, SessionWithoutUserNumberTakes88AndKeepsIt) {
    const auto at = local_time(2023, 12, 31, 23, 59, 59);
    EXPECT_EQ(docs::record_stamp(docs::StampForm::Minutes, at), "8812312359");
    ASSERT_TRUE(session::session().KORISNIK.has_value());
    EXPECT_EQ(*session::session().KORISNIK, 88);
}

// 123 gives 23 and -5 gives 05: the sign is dropped and the stamp keeps its ten places.
TEST_F(RecordStampTest, UserNumberOutsideTwoPlacesGivesItsLastTwoDigits) {
    const auto at = local_time(2024, 1, 2, 3, 4, 5);
    session::session().KORISNIK = 123;
    EXPECT_EQ(docs::record_stamp(docs::StampForm::Minutes, at), "2301020304");
    session::session().KORISNIK = -5;
    EXPECT_EQ(docs::record_stamp(docs::StampForm::Minutes, at), "0501020304");
}

// The first call turns century on but leaves dd.mm.yy; the second gives dd.mm.yyyy.
TEST_F(RecordStampTest, LeavesFourDigitYearsSwitchedOn) {
    session::session().century = false;
    session::session().date_format = "yyyy-mm-dd";
    docs::STAV();
    EXPECT_EQ(session::session().date_format, "dd.mm.yy");
    EXPECT_TRUE(session::session().century);
    docs::STAV();
    EXPECT_EQ(session::session().date_format, "dd.mm.yyyy");
    EXPECT_EQ(docs::STAV().size(), 12u);
}

}  // namespace
