// The header switch, the header check with its defaults, the automatic dates
// and the colour pair, called on a sibling program's list record.
#include <gtest/gtest.h>

#include "docs/lists/header_checks.h"
#include "docs_list_fixture.h"

namespace doclists {
namespace {

using dialogs::BoxKind;

// Each test puts one document in the list, stands on it and calls the routines on that current
// record. header_ carries the open or closed state of the header from one call to the next within
// a test.
class HeaderChecksTest : public DocsListTest {
protected:
    xbase::WorkArea& list_with(const Fields& f) {
        document(f);
        xbase::WorkArea& list = open_list();
        list.go_top();
        return list;
    }
    // The lock is tried from a second handle, as another station would do it. A lock gained here
    // is released at once, so the question leaves nothing behind that could disturb the next call.
    bool unlocked(xbase::WorkArea& list) {
        xbase::UseResult r;
        auto other = xbase::WorkArea::open_detached(list.path(), {}, r);
        const bool ok = other->lock_record(list.recno());
        if (ok) other->unlock();
        return ok;
    }
    docs::DocumentHeader header_;
};

// PROVERI_NASLOV only answers with false, while UKLJUCEN_NASLOV, asked with 0 to close, also shows
// the missing field. Its return value is the resulting state, so true here means that the header
// stayed open.
TEST_F(HeaderChecksTest, ClosingWithoutADateKeepsTheHeaderOpen) {
    xbase::WorkArea& list = list_with({{"BRJ0_", ""}, {"BRJ1_", ""}});
    EXPECT_FALSE(docs::PROVERI_NASLOV());
    EXPECT_TRUE(boxes().empty()) << "the check itself says nothing";
    EXPECT_TRUE(docs::UKLJUCEN_NASLOV(0, header_));
    EXPECT_TRUE(header_.Ukljucen_Naslov);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "STOP");
    EXPECT_EQ(boxes()[0].lines, std::vector<std::string>{"Datum dokumenta"});
    // The empty number is filled before the date is looked at, so this change stays although the
    // check then stops.
    EXPECT_EQ(text::trim(list.str("BRJ0_")), "PONISTENO");
    EXPECT_TRUE(text::is_blank(list.str("BRJ1_"))) << "nothing after the date is touched";
    EXPECT_TRUE(text::is_blank(list.str("DOBS_")));
    EXPECT_TRUE(unlocked(list));
    // The colour pair follows the header state: this one while it is open, {1, 0} once it is
    // closed, as the next test shows.
    EXPECT_EQ(docs::ABOJA(header_), (std::array<int, 2>{15, -2}));
}

TEST_F(HeaderChecksTest, ClosingWithADateFillsTheDefaultsAndUnlocks) {
    // The link date, 1 May, lies before the document date, 7 May, so the checks can tell which one
    // the empty start date takes: on closing it is the document date. KONTROLA_DAT1 below takes
    // the link date instead.
    xbase::WorkArea& list = list_with({{"BRJ0_", "X01-0001"}, {"DAT0_", day(2024, 5, 7)}, {"DAT1_", day(2024, 5, 1)}});
    EXPECT_FALSE(docs::UKLJUCEN_NASLOV(0, header_));
    EXPECT_FALSE(header_.Ukljucen_Naslov);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(text::trim(list.str("BRJ1_")), "*");
    EXPECT_EQ(list.date("DAT1_"), day(2024, 5, 1)) << "a link date is kept";
    EXPECT_EQ(list.date("VAL1_"), day(2024, 5, 7)) << "the start takes the document date";
    EXPECT_EQ(text::trim(list.str("DOBS_")), "0000");
    EXPECT_EQ(list.str("MAGS_"), "00");
    EXPECT_TRUE(unlocked(list));
    EXPECT_EQ(docs::ABOJA(header_), (std::array<int, 2>{1, 0}));
    // A value other than 0 opens the header, shown here with 1 and 7.
    EXPECT_TRUE(docs::UKLJUCEN_NASLOV(1, header_));
    EXPECT_TRUE(docs::UKLJUCEN_NASLOV(7, header_));
    EXPECT_TRUE(boxes().empty()) << "opening checks nothing";
}

TEST_F(HeaderChecksTest, ARecordLockedElsewhereKeepsTheHeaderOpenWithTheNetworkMessage) {
    xbase::WorkArea& list = list_with({{"BRJ0_", "X01-0001"}, {"DAT0_", day(2024, 5, 7)}});
    xbase::UseResult r;
    auto other = xbase::WorkArea::open_detached(list.path(), {}, r);
    // The lock belongs to a separate handle, so the routines meet it as a lock of another station.
    ASSERT_TRUE(other->lock_record(list.recno()));
    EXPECT_FALSE(docs::PROVERI_NASLOV());
    EXPECT_TRUE(docs::UKLJUCEN_NASLOV(0, header_));
    // One box comes from each call. Unlike the missing date, a locked record is reported by
    // PROVERI_NASLOV itself.
    ASSERT_EQ(boxes().size(), 2u);
    for (const auto& b : boxes()) {
        EXPECT_EQ(b.kind, BoxKind::Error);
        bool named = false;
        for (const auto& l : b.lines) named |= l.find("Spisak dokumenata") != std::string::npos;
        EXPECT_TRUE(named);
    }
    EXPECT_TRUE(text::is_blank(list.str("BRJ1_"))) << "nothing was filled";
    other->unlock();
}

// The dates are filled in a chain: an empty document date takes today, an empty link date takes
// the document date, and an empty start date takes the link date. With 7 May, 1 May and no start
// date the start therefore becomes 1 May. A date that is present is left alone.
TEST_F(HeaderChecksTest, AutomaticDatesFillOnlyWhatIsEmpty) {
    struct Case {
        const char* what;
        xbase::Date dat0, dat1, val1;
        xbase::Date want0, want1, want_val;
    };
    const xbase::Date t = today(), a = day(2024, 5, 7), b = day(2024, 5, 1), c = day(2024, 9, 9);
    const Case cases[] = {
        {"all empty", {}, {}, {}, t, t, t},
        {"start from the link date", a, b, {}, a, b, b},
        {"link date from the document date", a, {}, c, a, a, c},
        {"nothing empty", a, b, c, a, b, c},
    };
    for (const Case& k : cases) {
        use_kind(kNalog);
        xbase::WorkArea& list = list_with({{"BRJ0_", "X01-0001"}, {"DAT0_", k.dat0}, {"DAT1_", k.dat1}, {"VAL1_", k.val1}});
        docs::KONTROLA_DAT1(nullptr);
        EXPECT_EQ(list.date("DAT0_"), k.want0) << k.what;
        EXPECT_EQ(list.date("DAT1_"), k.want1) << k.what;
        EXPECT_EQ(list.date("VAL1_"), k.want_val) << k.what;
        EXPECT_TRUE(unlocked(list)) << k.what;
    }
}

TEST_F(HeaderChecksTest, TodayIsWrittenOnlyInTheWorkingYear) {
    xbase::WorkArea& list = list_with({{"BRJ0_", "X01-0001"}, {"DAT0_", day(2020, 1, 2)}, {"VAL1_", day(2020, 1, 3)}});
    const xbase::Date t = today();
    // The working year is set one below the current one, so today falls outside it. The refusal
    // must leave the stored date of 2020 as it was.
    header_.godina_rada = int(t.year()) - 1;
    docs::AUTOUPIS_DAT0_(nullptr, header_);
    EXPECT_EQ(list.date("DAT0_"), day(2020, 1, 2));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "STOP");
    char today_text[16];
    std::snprintf(today_text, sizeof today_text, "%02u.%02u.%04d", unsigned(t.day()), unsigned(t.month()), int(t.year()));
    EXPECT_EQ(boxes()[0].lines,
              (std::vector<std::string>{std::string("Kao datum dokumenta ne može se upisati ") + today_text,
                                        "Dozvoljen je samo datum iz fiksirane       " +
                                            std::to_string(header_.godina_rada) + " Godine rada"}));
    // With the working year equal to the current year the same call goes through and overwrites
    // the document date, but leaves the start date and adds no further box.
    header_.godina_rada = int(t.year());
    docs::AUTOUPIS_DAT0_(nullptr, header_);
    EXPECT_EQ(list.date("DAT0_"), t) << "a stored date is replaced";
    EXPECT_EQ(list.date("VAL1_"), day(2020, 1, 3));
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(unlocked(list));
}

}  // namespace
}  // namespace doclists
