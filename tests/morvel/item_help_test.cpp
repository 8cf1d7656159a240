// The item help texts, line for line where their lines are fixed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "orders/item_help.h"
#include "platform/text/text.h"

namespace {

// Cuts at each CR LF and keeps the blank lines: "a\r\n\r\nb\r\n" gives "a", "" and "b". Text after
// the last CR LF is not returned; it leaves start short of the size and fails the check, but the
// lines found so far still go back to the caller.
std::vector<std::string> crlf_split(const std::string& t) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t p; (p = t.find("\r\n", start)) != std::string::npos; start = p + 2) lines.push_back(t.substr(start, p - start));
    EXPECT_EQ(start, t.size()) << "every line ends with CR LF";
    return lines;
}

TEST(ItemHelp, ItemHelpHasItsFixedFrame) {
    const auto l = crlf_split(orders::item_help_text("MORVEL"));
    // Asserted before the fixed indexes below are read, the last being 165. One line added to or
    // taken from the text shifts every index after it, so the rules and the headings two lines
    // below them move together.
    ASSERT_EQ(l.size(), 166u);
    const std::string rule = " " + std::string(72, '_');
    EXPECT_EQ(l[0], "");
    EXPECT_EQ(l[1], " PROGRAM: MORVEL");
    EXPECT_EQ(l[2], rule);
    EXPECT_EQ(l[4], " *  S T A V K A  D O K U M E N T A");
    EXPECT_EQ(l[5], " *  S T A V K A  A R T I K L A  U  L I S T I  A R T I K A L A");
    EXPECT_EQ(l[28], rule);
    EXPECT_EQ(l[30], " *  P R O D A J N E  C E N E  P R O I Z V O D A");
    EXPECT_EQ(l[82], rule);
    EXPECT_EQ(l[84], " *  P L A N S K E  C E N E  P R O I Z V O D A");
    EXPECT_EQ(l[118], rule);
    EXPECT_EQ(l[120], " *  RABAT, TAKSA, AKCIZA I PDV");
    EXPECT_EQ(l[142], rule);
    EXPECT_EQ(l[144], " *  VARIJANTA PROIZVODA");
    EXPECT_EQ(l[162], rule);
    EXPECT_EQ(l[164], " 30.09.2021");
    EXPECT_EQ(l[165], "");
    for (std::size_t i = 2; i < l.size(); ++i) EXPECT_LE(text::length(l[i]), 76u) << i;
    // Body lines begin with a blank; the selling-price ones with two.
    for (std::size_t i = 33; i < 79; ++i) {
        // A blank line has no indent to check: its substr would be "" and never equal two blanks.
        if (!l[i].empty()) {
            EXPECT_EQ(l[i].substr(0, 2), "  ") << i;
        }
    }
}

TEST(ItemHelp, FieldHelpTopics) {
    const auto qty = orders::field_help_text("UPIS KOLICINE");
    ASSERT_TRUE(qty);
    const auto q = crlf_split(*qty);
    ASSERT_EQ(q.size(), 21u);
    EXPECT_EQ(q[0], "Upis količine [Kolicina]");
    EXPECT_EQ(q[2], "Inicijalno = 1, ili direktnim upisom cifre količine sa tastature.");
    EXPECT_EQ(q[10], "Upis jedinice mere [Mera]");
    EXPECT_EQ(q[20], "sat = sat, sek = sekunda, Pos = posao, ili se uopšte ne upisuje.");
    const auto rok = orders::field_help_text("ROK ZA PROIZVODNJU I ISPORUKU PROIZVODA");
    ASSERT_TRUE(rok);
    const auto r = crlf_split(*rok);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0], "Rok - Krajnji datum za proizvodnju proizvoda");
    EXPECT_EQ(r[4], "gotovih proizvoda.");
    ASSERT_EQ(crlf_split(*orders::field_help_text("STAVKA ARTIKLA")).size(), 11u);
    EXPECT_EQ(orders::field_help_text("UPIS CENE ZA KUPCA U PROIZVODNI NALOG"),
              orders::field_help_text("UPIS CENE ZA KUPCA U PONUDU ZA KUPCA"));
    // The topic must match exactly: the same words in lower case, or with a blank at the end, find
    // nothing.
    EXPECT_FALSE(orders::field_help_text("upis kolicine"));
    EXPECT_FALSE(orders::field_help_text("UPIS KOLICINE "));
}

TEST(ItemHelp, RateTextsArePaddedToTheirWidths) {
    struct Case {
        const char* caption;
        std::size_t width;
        std::size_t lines;
    } cases[] = {{"Rabat u % dat naručiocu", 74, 8}, {"Akciza u % na količinu", 71, 9},
                 {"Akciza u RSD po JMR", 75, 10}, {"PDV stopa u %", 75, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const std::string t = orders::rate_help_text(c.caption);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t.back(), ';');
        std::vector<std::string> lines;
        std::stringstream ss(t);
        // getline drops each ';' and yields no empty piece after the last one, so "a;b;" counts as
        // two lines. The check on the final character above makes sure the last line is closed
        // too.
        for (std::string l; std::getline(ss, l, ';');) lines.push_back(l);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(text::trim_right(lines[0]), std::string("Polje: ") + c.caption);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Width 74 occurs in the first case only, so it picks out that text, whose second line
            // is a single blank instead of being padded.
            if (i == 1 && c.width == 74) {
                EXPECT_EQ(lines[i], " ");
            } else {
                EXPECT_EQ(text::length(lines[i]), c.width) << i;
            }
        }
    }
    // The start of a known caption is not enough, and an unknown one gives an empty string here,
    // where field_help_text gives a result that tests false.
    EXPECT_TRUE(orders::rate_help_text("Rabat").empty());
}

}  // namespace
