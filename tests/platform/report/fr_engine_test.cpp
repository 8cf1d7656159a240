/*
 * Drives prepare() with templates built in memory and checks the page items that come back, down
 * to their place in millimetres. Small builders make objects, bands and records; list_template()
 * joins them into a grouped list that several tests take and alter by a band switch or two. run()
 * adds the default records and name values, and the lookups then pick items of a page by band,
 * text or column. Templates hold lengths in their own units, while items are in millimetres from
 * the corner of the sheet, so an expected x or y includes the 10 mm margin.
 */
#include "platform/report/fr_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/report/fr_output.h"

namespace {

using namespace report::fr;

// Template lengths from millimetres, so that expected positions are round.
double u(double mm) { return mm * kUnitsPerMm; }

// The font and the switches keep their defaults: a test that needs stretching or a fixed place
// sets it afterwards, and text can be measured with a plain Font{} to get the height the engine
// should reach.
Object memo(const std::string& name, const std::string& text, double left_mm, double top_mm, double width_mm,
            double height_mm) {
    Object o;
    o.kind = ObjectKind::memo;
    o.type = "TfrxMemoView";
    o.name = name;
    o.text = text;
    o.left = u(left_mm);
    o.top = u(top_mm);
    o.width = u(width_mm);
    o.height = u(height_mm);
    return o;
}

// The top is the band's place in the design, not on the page. The list's master band has 60 mm
// here, yet its first record prints at 48 mm, directly below the band before it.
Band band(BandKind kind, const std::string& name, double height_mm, double top_mm, std::vector<Object> objects) {
    Band b;
    b.kind = kind;
    b.name = name;
    b.height = u(height_mm);
    b.top = u(top_mm);
    b.objects = std::move(objects);
    return b;
}

// Records in runs of the given groups; NAZIV "Stavka n", IZNOS = n, from 1.
DataSet grouped(const std::vector<std::pair<std::string, int>>& groups) {
    DataSet d;
    d.name = "FR_DBF";
    d.fields = {"GRUPA", "NAZIV", "IZNOS"};
    // The counter runs on across the groups, so no two records share a name or an amount: with
    // groups of 25 and 20, the second one holds 26 to 45. That lets a test tell from one text
    // which record it sees.
    int n = 0;
    for (const auto& [group, count] : groups) {
        for (int i = 0; i < count; ++i, ++n)
            d.rows.push_back({Value{group}, Value{"Stavka " + std::to_string(n + 1)}, Value{double(n + 1)}});
    }
    return d;
}

// Sixty records in three groups: A (25), B (20), C (15); IZNOS = 1..60.
DataSet records() { return grouped({{"A", 25}, {"B", 20}, {"C", 15}}); }

// Kept without brackets, because the templates need it in two forms: [..] prints the field itself,
// and <..> names it inside an expression such as SUM.
const char* kAmount = "FR_DBF.\"IZNOS\"";

// A4, margins of 10 mm: the printable part runs from 10 to 287 mm; the page
// footer (10 mm) leaves 277 mm for the rest.
Template list_template() {
    // Size and margins are left at the page's defaults, and the expected positions rest on those:
    // a sheet of 210 by 297 mm with 10 mm margins.
    Page page;
    page.name = "Page1";
    Band master = band(BandKind::master_data, "MasterData1", 5, 60,
                       {memo("Rb", "[Line#]", 0, 0, 10, 5), memo("Naziv", "[FR_DBF.\"NAZIV\"]", 10, 0, 80, 5),
                        memo("Iznos", std::string("[") + kAmount + "]", 90, 0, 30, 5)});
    master.dataset = "FR_DBF";
    Band group = band(BandKind::group_header, "GroupHeader1", 8, 40, {memo("G", "Grupa [FR_DBF.\"GRUPA\"]", 0, 0, 80, 8)});
    // A new group begins at the record where this value differs from the one before, so the
    // records must arrive already in runs, as grouped() makes them.
    group.condition = "FR_DBF.\"GRUPA\"";
    page.bands = {
        band(BandKind::report_title, "ReportTitle1", 20, 0, {memo("Naslov", "[naslov]", 0, 0, 190, 10)}),
        band(BandKind::page_header, "PageHeader1", 10, 25, {memo("Z", "Zaglavlje", 0, 0, 190, 10)}),
        group,
        master,
        band(BandKind::group_footer, "GroupFooter1", 6, 80,
             {memo("GZ", std::string("[SUM(<") + kAmount + ">,MasterData1)]", 90, 0, 30, 6),
              memo("GN", "[COUNT(MasterData1)]", 0, 0, 30, 6)}),
        band(BandKind::report_summary, "ReportSummary1", 12, 100,
             {memo("S", std::string("[SUM(<") + kAmount + ">,MasterData1)]", 90, 0, 30, 6),
              memo("N", "[COUNT(MasterData1)]", 0, 0, 30, 6)}),
        band(BandKind::page_footer, "PageFooter1", 10, 120,
             {memo("P", "[Page#]/[TotalPages#]", 150, 0, 40, 5),
              memo("PS", std::string("[SUM(<") + kAmount + ">,MasterData1)]", 90, 0, 30, 5)}),
    };
    Template t;
    // Only the name matters: the report's title is expected to be LISTA, the path without its
    // directory and extension. The test creates no such file.
    t.path = "/tmp/LISTA.FR3";
    t.pages.push_back(page);
    return t;
}

// Answers for names that are not dataset fields. An empty optional means the name is unknown,
// which the test of the problem list relies on for NEPOZNATO.
std::optional<Value> names(const std::string& name) {
    if (name == "naslov") return Value{std::string("Lista stavki")};
    if (name == "BRJ0") return Value{std::string("0042")};
    return std::nullopt;
}

Band& band_of(Template& t, const std::string& name) {
    for (Band& b : t.pages.at(0).bands) {
        if (b.name == name) return b;
    }
    // The failure is not fatal and a reference must still be returned, so the first band stands in
    // and the test runs on, already marked as failed.
    ADD_FAILURE() << "no band " << name;
    return t.pages.at(0).bands.at(0);
}

// Without a second argument the sixty records are used. Passing an empty list is different: then
// the template's datasets are missing altogether.
PreparedReport run(const Template& t, const std::vector<DataSet>& data = {records()}) {
    return prepare(t, data, names, PrepareOptions{});
}

// The items of a band on a page, in order.
std::vector<const Item*> of_band(const PreparedPage& page, const std::string& band) {
    // The pointers lead into page.items, so the prepared report must outlive the result. The tests
    // keep it in a local variable for that reason.
    std::vector<const Item*> out;
    for (const Item& i : page.items) {
        if (i.band == band) out.push_back(&i);
    }
    return out;
}

// Gives the first match, or nullptr when there is none. Where a text repeats within a band, later
// items are not seen; y_of() is the form that reports a missing item instead of leaving the check
// to the caller.
const Item* with_text(const PreparedPage& page, const std::string& band, const std::string& text) {
    for (const Item& i : page.items) {
        if (i.band == band && i.text == text) return &i;
    }
    return nullptr;
}

// The top of a band's item with that text; -1 (and a failure) when there is none.
double y_of(const PreparedPage& page, const std::string& band, const std::string& text) {
    const Item* i = with_text(page, band, text);
    if (!i) {
        ADD_FAILURE() << band << " shows no " << text;
        return -1;
    }
    return i->y;
}

// The texts of one column, top to bottom, picked by the memo's left edge in the design. For 90 the
// items at x = 100 are taken, since the margin is added. The tolerance absorbs the rounding of the
// way from millimetres to template units and back.
std::vector<std::string> texts(const PreparedPage& page, const std::string& band, double left_mm) {
    std::vector<std::string> out;
    for (const Item* i : of_band(page, band)) {
        if (std::abs(i->x - (10 + left_mm)) < 1e-6) out.push_back(i->text);
    }
    return out;
}

TEST(FrEngine, ListWithGroupsTotalsAndPageFooters) {
    const PreparedReport r = run(list_template());
    EXPECT_EQ(r.title, "LISTA");
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    // Fatal, unlike the checks around it, because the next lines index both pages.
    ASSERT_EQ(r.pages.size(), 2u);
    const PreparedPage& p1 = r.pages[0];
    const PreparedPage& p2 = r.pages[1];
    EXPECT_DOUBLE_EQ(p1.width, 210);
    EXPECT_DOUBLE_EQ(p1.height, 297);

    // Title once at the top, the page header below it and at the top of page 2.
    ASSERT_EQ(of_band(p1, "ReportTitle1").size(), 1u);
    EXPECT_EQ(of_band(p1, "ReportTitle1")[0]->text, "Lista stavki");
    EXPECT_DOUBLE_EQ(of_band(p1, "ReportTitle1")[0]->y, 10);
    EXPECT_DOUBLE_EQ(of_band(p1, "ReportTitle1")[0]->x, 10);
    EXPECT_TRUE(of_band(p2, "ReportTitle1").empty());
    // The title has no memo below its first 10 mm, but the whole band of 20 mm counts: 10 + 20 =
    // 30.
    EXPECT_DOUBLE_EQ(of_band(p1, "PageHeader1")[0]->y, 30);
    EXPECT_DOUBLE_EQ(of_band(p2, "PageHeader1")[0]->y, 10);

    // Groups start where the condition changes; footers total the group.
    EXPECT_EQ(texts(p1, "GroupHeader1", 0), (std::vector<std::string>{"Grupa A", "Grupa B"}));
    EXPECT_EQ(texts(p2, "GroupHeader1", 0), (std::vector<std::string>{"Grupa C"}));
    EXPECT_DOUBLE_EQ(with_text(p1, "GroupHeader1", "Grupa A")->y, 40);
    EXPECT_DOUBLE_EQ(with_text(p1, "GroupHeader1", "Grupa B")->y, 179);  // 48 + 25 * 5 + 6
    // A footer prints where its group ends, with the total of the whole group even if that began a
    // page earlier. A gives 1 + ... + 25 = 325 on page 1; B gives 26 + ... + 45 = 710 on page 2,
    // though 18 of its 20 records stand on page 1.
    EXPECT_EQ(texts(p1, "GroupFooter1", 90), (std::vector<std::string>{"325"}));
    EXPECT_EQ(texts(p2, "GroupFooter1", 90), (std::vector<std::string>{"710", "795"}));
    // COUNT in a group footer counts the group; Line# runs on through the groups.
    EXPECT_EQ(texts(p1, "GroupFooter1", 0), (std::vector<std::string>{"25"}));
    EXPECT_EQ(texts(p2, "GroupFooter1", 0), (std::vector<std::string>{"20", "15"}));
    // The first record of B keeps counting from A's 25 and sits below the group header: 179 + 8 =
    // 187.
    EXPECT_DOUBLE_EQ(with_text(p1, "MasterData1", "26")->y, 187);
    EXPECT_DOUBLE_EQ(with_text(p1, "MasterData1", "Stavka 26")->y, 187);

    // Page 1 is full after 18 records of B (187 + 18 * 5 = 277); the next one
    // opens page 2 below its page header, numbered on.
    const auto numbers1 = texts(p1, "MasterData1", 0);
    ASSERT_EQ(numbers1.size(), 43u);
    EXPECT_EQ(numbers1.front(), "1");
    EXPECT_EQ(numbers1.back(), "43");
    // The last record may end exactly on the limit: 272 + 5 = 277, where the page footer begins. A
    // strict comparison in the engine would push it to page 2 and change each number below.
    EXPECT_DOUBLE_EQ(with_text(p1, "MasterData1", "43")->y, 272);
    EXPECT_DOUBLE_EQ(with_text(p2, "MasterData1", "44")->y, 20);
    EXPECT_NE(with_text(p2, "MasterData1", "Stavka 44"), nullptr);
    // The last two records of B and all fifteen of C.
    EXPECT_EQ(texts(p2, "MasterData1", 0).size(), 17u);

    // The summary after the last group footer.
    EXPECT_EQ(texts(p2, "ReportSummary1", 90), (std::vector<std::string>{"1830"}));
    EXPECT_EQ(texts(p2, "ReportSummary1", 0), (std::vector<std::string>{"60"}));
    EXPECT_DOUBLE_EQ(of_band(p2, "ReportSummary1")[0]->y, 125);  // 10 + 10 + 2 * 5 + 6 + 8 + 15 * 5 + 6

    // Page footers at the foot of every page, with the page's own total.
    for (std::size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        // The total of pages is known only once the last page is laid out, yet the footer of page
        // 1 must show it as well.
        const Item* number = with_text(r.pages[p], "PageFooter1", std::to_string(p + 1) + "/2");
        ASSERT_NE(number, nullptr);
        EXPECT_DOUBLE_EQ(number->y, 277);
    }
    // In a page footer the same SUM covers the records printed on that page, whatever their group.
    // The two totals add up to the summary's: 946 + 884 = 1830.
    EXPECT_EQ(texts(p1, "PageFooter1", 90), (std::vector<std::string>{"946"}));  // 1 + ... + 43
    EXPECT_EQ(texts(p2, "PageFooter1", 90), (std::vector<std::string>{"884"}));  // 44 + ... + 60

    // Every item sits on the page, each band instance with its own row.
    for (const auto& page : r.pages) {
        // The lower edge of the printable part is 297 - 10 = 287, with a little slack for
        // rounding.
        for (const Item& i : page.items) EXPECT_LE(i.y + i.height, 287 + 1e-6) << i.band << " " << i.text;
    }
    // The row number counts printed bands rather than records: title 0, page header 1. Items of
    // one band share it, and the next record's band gets the next number.
    EXPECT_EQ(of_band(p1, "ReportTitle1")[0]->row, 0);
    EXPECT_EQ(of_band(p1, "PageHeader1")[0]->row, 1);
    EXPECT_EQ(with_text(p1, "MasterData1", "1")->row, with_text(p1, "MasterData1", "Stavka 1")->row);
    EXPECT_EQ(with_text(p1, "MasterData1", "2")->row, with_text(p1, "MasterData1", "1")->row + 1);
}

// Which page is the last one shows only at the end of the layout, so dropping its footer must not
// disturb the footer of page 1.
TEST(FrEngine, FirstAndLastPageSwitchesOfPageBands) {
    Template t = list_template();
    for (Band& b : t.pages[0].bands) {
        if (b.kind == BandKind::page_header) b.print_on_first_page = false;
        if (b.kind == BandKind::page_footer) b.print_on_last_page = false;
    }
    const PreparedReport r = run(t);
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_TRUE(of_band(r.pages[0], "PageHeader1").empty());
    EXPECT_FALSE(of_band(r.pages[1], "PageHeader1").empty());
    EXPECT_NE(with_text(r.pages[0], "PageFooter1", "1/2"), nullptr);
    EXPECT_TRUE(of_band(r.pages[1], "PageFooter1").empty());
    // A header that is not printed takes no room: the group moves up from 40 to 30, right below
    // the title.
    EXPECT_DOUBLE_EQ(with_text(r.pages[0], "GroupHeader1", "Grupa A")->y, 30);
}

// Checks that the switch breaks the page between groups but not before the first one, which would
// leave a page with nothing but the title.
TEST(FrEngine, StartNewPageGivesEachGroupItsPage) {
    Template t = list_template();
    for (Band& b : t.pages[0].bands) {
        if (b.kind == BandKind::group_header) b.start_new_page = true;
    }
    const PreparedReport r = run(t);
    ASSERT_EQ(r.pages.size(), 3u);
    // The first group follows the title on page 1: that page held no record yet.
    EXPECT_EQ(texts(r.pages[0], "GroupHeader1", 0), (std::vector<std::string>{"Grupa A"}));
    EXPECT_EQ(texts(r.pages[0], "MasterData1", 0).size(), 25u);
    EXPECT_EQ(texts(r.pages[1], "GroupHeader1", 0), (std::vector<std::string>{"Grupa B"}));
    // The new page still gets its page header first: 10 + 10 = 20.
    EXPECT_DOUBLE_EQ(with_text(r.pages[1], "GroupHeader1", "Grupa B")->y, 20);
    EXPECT_EQ(texts(r.pages[1], "MasterData1", 0).size(), 20u);
    EXPECT_EQ(texts(r.pages[2], "GroupHeader1", 0), (std::vector<std::string>{"Grupa C"}));
    EXPECT_NE(with_text(r.pages[2], "PageFooter1", "3/3"), nullptr);
}

// A group counts as header, records and footer together. It moves only if that sum exceeds the
// room left and yet fits on a page that holds just the page header and footer.
TEST(FrEngine, KeepTogetherMovesAGroupThatFitsOnAnEmptyPage) {
    Template t = list_template();
    band_of(t, "GroupHeader1").keep_together = true;
    const PreparedReport r = run(t);
    ASSERT_EQ(r.pages.size(), 2u);
    // A fits where it starts; B (8 + 20 * 5 + 6 = 114 mm) would not fit below
    // A (from 179 to 277) and opens page 2 below its page header.
    EXPECT_DOUBLE_EQ(y_of(r.pages[0], "GroupHeader1", "Grupa A"), 40);
    EXPECT_EQ(texts(r.pages[0], "GroupHeader1", 0), (std::vector<std::string>{"Grupa A"}));
    EXPECT_EQ(texts(r.pages[0], "MasterData1", 0).size(), 25u);
    EXPECT_DOUBLE_EQ(y_of(r.pages[1], "GroupHeader1", "Grupa B"), 20);
    EXPECT_DOUBLE_EQ(y_of(r.pages[1], "MasterData1", "Stavka 26"), 28);
    EXPECT_DOUBLE_EQ(y_of(r.pages[1], "GroupHeader1", "Grupa C"), 134);  // 28 + 100 + 6
    EXPECT_NE(with_text(r.pages[0], "PageFooter1", "1/2"), nullptr);

    // A group taller than an empty page's room (257 mm) is laid out as it comes.
    const PreparedReport tall = run(t, {grouped({{"A", 25}, {"B", 60}})});
    EXPECT_DOUBLE_EQ(y_of(tall.pages[0], "GroupHeader1", "Grupa B"), 179);
    EXPECT_DOUBLE_EQ(y_of(tall.pages[0], "MasterData1", "Stavka 26"), 187);
    EXPECT_DOUBLE_EQ(y_of(tall.pages[1], "MasterData1", "Stavka 44"), 20);
}

// The same switch on a master band ties each record to its child band. No page header or footer
// here: records may use the full 10 to 287 mm.
TEST(FrEngine, KeepTogetherKeepsAMasterBandWithItsChild) {
    Page page;
    Band master = band(BandKind::master_data, "MasterData1", 5, 0, {memo("M", "[FR_DBF.\"NAZIV\"]", 0, 0, 50, 5)});
    master.dataset = "FR_DBF";
    // The child is tied by name and follows each printing of its parent, so the two strings must
    // agree.
    master.child = "Child1";
    page.bands = {master, band(BandKind::child, "Child1", 10, 10, {memo("C", "opis [Line#]", 0, 0, 50, 10)})};
    Template t;
    t.pages.push_back(page);
    const DataSet d = grouped({{"A", 20}});
    // Each record takes 15 mm from 10 mm: 18 end at 280; the 19th band fits
    // (280 to 285) but its child does not.
    const PreparedReport apart = run(t, {d});
    ASSERT_EQ(apart.pages.size(), 2u);
    EXPECT_DOUBLE_EQ(y_of(apart.pages[0], "MasterData1", "Stavka 19"), 280);
    // Without the switch the pair is torn: the child needs 285 to 295, past 287, and opens page 2
    // alone.
    EXPECT_DOUBLE_EQ(y_of(apart.pages[1], "Child1", "opis 19"), 10);

    band_of(t, "MasterData1").keep_together = true;
    const PreparedReport kept = run(t, {d});
    ASSERT_EQ(kept.pages.size(), 2u);
    EXPECT_DOUBLE_EQ(y_of(kept.pages[0], "MasterData1", "Stavka 18"), 265);
    EXPECT_DOUBLE_EQ(y_of(kept.pages[0], "Child1", "opis 18"), 270);
    // Record 19 needs 15 mm from 280, which ends at 295, so the master band moves too, though it
    // would fit by itself.
    EXPECT_EQ(with_text(kept.pages[0], "MasterData1", "Stavka 19"), nullptr);
    EXPECT_DOUBLE_EQ(y_of(kept.pages[1], "MasterData1", "Stavka 19"), 10);
    EXPECT_DOUBLE_EQ(y_of(kept.pages[1], "Child1", "opis 19"), 15);
}

TEST(FrEngine, HeadersReprintedWhereTheirDataGoOnToANewPage) {
    Template t = list_template();
    // Added behind the page footer, yet printed above the first group: the order of this list does
    // not settle where a header goes.
    t.pages[0].bands.push_back(band(BandKind::header, "Header1", 6, 30, {memo("K", "Kolone", 0, 0, 190, 6)}));
    const PreparedReport plain = run(t);
    ASSERT_EQ(plain.pages.size(), 2u);
    EXPECT_TRUE(of_band(plain.pages[1], "Header1").empty());
    // Header1 pushes the records of page 1 down by 6 mm, so page 1 ends with record 41. By default
    // the next page goes straight on with record 42 below the page header.
    EXPECT_DOUBLE_EQ(y_of(plain.pages[1], "MasterData1", "Stavka 42"), 20);

    band_of(t, "Header1").reprint_on_new_page = true;
    band_of(t, "GroupHeader1").reprint_on_new_page = true;
    const PreparedReport r = run(t);
    ASSERT_EQ(r.pages.size(), 2u);
    // Page 1: header 40, A 46, its records to 179, footer, B at 185 and 16 of
    // its records (193 to 273). Page 2 goes on with B below both headers.
    EXPECT_EQ(of_band(r.pages[0], "Header1").size(), 1u);
    EXPECT_DOUBLE_EQ(y_of(r.pages[0], "GroupHeader1", "Grupa B"), 185);
    EXPECT_DOUBLE_EQ(y_of(r.pages[0], "MasterData1", "Stavka 41"), 268);
    EXPECT_DOUBLE_EQ(y_of(r.pages[1], "Header1", "Kolone"), 20);
    EXPECT_DOUBLE_EQ(y_of(r.pages[1], "GroupHeader1", "Grupa B"), 26);
    EXPECT_DOUBLE_EQ(y_of(r.pages[1], "MasterData1", "Stavka 42"), 34);
    // A group that starts on the page has its header once; totals are the group's.
    EXPECT_EQ(texts(r.pages[1], "GroupHeader1", 0), (std::vector<std::string>{"Grupa B", "Grupa C"}));
    EXPECT_EQ(texts(r.pages[1], "GroupFooter1", 90), (std::vector<std::string>{"710", "795"}));

    // A group kept together opens the page: the master's header comes again
    // above it, the group's header only once.
    band_of(t, "GroupHeader1").keep_together = true;
    // B now needs 114 mm from 185, which ends at 299, past 277. It moves to page 2 as a whole,
    // below the page header and Header1: 20 + 6 = 26.
    const PreparedReport kept = run(t);
    ASSERT_EQ(kept.pages.size(), 2u);
    EXPECT_DOUBLE_EQ(y_of(kept.pages[1], "Header1", "Kolone"), 20);
    EXPECT_EQ(texts(kept.pages[1], "GroupHeader1", 0), (std::vector<std::string>{"Grupa B", "Grupa C"}));
    EXPECT_DOUBLE_EQ(y_of(kept.pages[1], "GroupHeader1", "Grupa B"), 26);
    // A group of 48 records (254 mm) would fit an empty page, but not below
    // the header that comes again there (251 mm left): it stays where it starts.
    const PreparedReport long_group = run(t, {grouped({{"A", 25}, {"B", 48}})});
    EXPECT_DOUBLE_EQ(y_of(long_group.pages[0], "GroupHeader1", "Grupa B"), 185);
}

// A page footer that grows takes its room from the records above it. The height must therefore be
// known before the page is filled, or records would run into the footer.
TEST(FrEngine, StretchingPageFooterKeepsItsRoom) {
    const std::string note =
        "Napomena: roba se preuzima u magacinu uz ovaj nalog, potpisan od strane ovlašćenog lica i overen pečatom.";
    Page page;
    Band master = band(BandKind::master_data, "MasterData1", 5, 0, {memo("M", "[FR_DBF.\"NAZIV\"]", 0, 0, 50, 5)});
    master.dataset = "FR_DBF";
    Band footer = band(BandKind::page_footer, "PageFooter1", 5, 20, {memo("N", note, 0, 0, 40, 5)});
    // The memo's switch alone changes nothing: the band's own switch is needed too, and stays off
    // for the first run.
    footer.objects[0].stretch = true;
    page.bands = {master, footer};
    Template t;
    t.pages.push_back(page);
    const DataSet d = grouped({{"A", 120}});

    // As designed the footer takes 5 mm: 54 records a page.
    const PreparedReport fixed = run(t, {d});
    // 277 - 5 = 272 mm hold 54 records of 5 mm, so 120 records make pages of 54, 54 and 12.
    ASSERT_EQ(fixed.pages.size(), 3u);
    EXPECT_EQ(of_band(fixed.pages[0], "MasterData1").size(), 54u);
    EXPECT_DOUBLE_EQ(of_band(fixed.pages[0], "PageFooter1")[0]->y, 282);

    band_of(t, "PageFooter1").stretched = true;
    const double needed = text_block_height(note, Font{}, 40, true);
    // Makes sure that the note really wraps to far more than the designed 5 mm; otherwise the
    // checks below would prove nothing.
    ASSERT_GT(needed, 15);
    // The small addend keeps a quotient that is whole, but comes out a hair too low, from losing a
    // record. With a footer of 20 mm, for instance, 257 / 5 gives 51 records.
    const auto per_page = std::size_t(std::floor((277 - needed) / 5 + 1e-9));
    const PreparedReport r = run(t, {d});
    // Division rounded up: at 51 records a page, (120 + 50) / 51 gives 3 pages.
    ASSERT_EQ(r.pages.size(), (120 + per_page - 1) / per_page);
    for (const PreparedPage& p : r.pages) {
        const auto foot = of_band(p, "PageFooter1");
        ASSERT_EQ(foot.size(), 1u);
        // The foot stays at 287 and the footer grows upwards from it.
        EXPECT_NEAR(foot[0]->y, 287 - needed, 1e-6);
        EXPECT_NEAR(foot[0]->height, needed, 1e-6);
        for (const Item* i : of_band(p, "MasterData1")) EXPECT_LE(i->y + i->height, foot[0]->y + 1e-6) << i->text;
    }
    EXPECT_EQ(of_band(r.pages[0], "MasterData1").size(), per_page);
    EXPECT_DOUBLE_EQ(of_band(r.pages[1], "MasterData1")[0]->y, 10);
}

// One band holds each case at once: S grows, O, L and R lie below it, P stands beside it, Q lies
// below but is told to stay, and T grows further than the rest. Items keep the order of the
// objects, seven for each record, so index 7 is S of the second record.
TEST(FrEngine, ObjectsBelowAStretchingMemoMoveDown) {
    const std::string long_text =
        "Ovo je dugačak opis stavke koji ne može stati u jedan red uske kolone, pa se lomi u više redova.";
    const std::string longer = long_text + " " + long_text + " " + long_text;
    Page page;
    Object line;
    line.kind = ObjectKind::line;
    line.name = "L";
    line.top = u(11);
    line.width = u(30);
    Object fixed = memo("Q", "ostaje", 10, 12, 10, 4);
    // Q lies within S's width and below it, so without this switch it would move as O does.
    fixed.shift = false;
    Band master = band(BandKind::master_data, "MasterData1", 20, 0,
                       {memo("S", "[FR_DBF.\"NAZIV\"]", 0, 0, 30, 5), memo("O", "ispod", 0, 6, 30, 5),
                        memo("P", "pored", 40, 6, 30, 5), fixed, line, memo("R", "dno", 0, 17, 30, 3),
                        memo("T", "[FR_DBF.\"OPIS\"]", 80, 0, 15, 5)});
    master.dataset = "FR_DBF";
    master.stretched = true;
    // The indexes follow the list above: 0 is S and 6 is T. Inserting an object there shifts them
    // and the item indexes below.
    master.objects[0].stretch = true;
    master.objects[6].stretch = true;
    page.bands = {master};
    Template t;
    t.pages.push_back(page);
    DataSet d;
    d.name = "FR_DBF";
    d.fields = {"NAZIV", "OPIS"};
    d.rows = {{Value{long_text}, Value{longer}}, {Value{std::string("Kratko")}, Value{std::string("Kratko")}}};
    const PreparedReport r = run(t, {d});
    ASSERT_EQ(r.pages.size(), 1u);
    const auto& items = r.pages[0].items;
    ASSERT_EQ(items.size(), 14u);
    const double needed = text_block_height(long_text, Font{}, 30, true);
    const double growth = needed - 5;
    const double tallest = text_block_height(longer, Font{}, 15, true);
    // These two guards keep the case meaningful if font metrics change. R's foot moves to 20 +
    // growth, and T must reach below that, so that T alone sets the band's height.
    ASSERT_GT(growth, 10);
    ASSERT_GT(tallest, 20 + growth + 1);  // the band grows past R's foot
    // Row 1: what lies below S moves by its growth, through the line and the
    // memo below that too; what lies beside it, or must not move, stays.
    EXPECT_NEAR(items[0].height, needed, 1e-6);  // S: not drawn down over O
    EXPECT_NEAR(items[1].y, 16 + growth, 1e-6);  // O
    EXPECT_NEAR(items[2].y, 16, 1e-6);           // P
    EXPECT_NEAR(items[3].y, 22, 1e-6);           // Q
    EXPECT_NEAR(items[4].y, 21 + growth, 1e-6);  // L
    EXPECT_NEAR(items[5].y, 27 + growth, 1e-6);  // R
    EXPECT_NEAR(items[6].height, tallest, 1e-6);  // T
    // Row 2 starts below the grown band; its short texts move nothing.
    const double top = 10 + tallest;
    EXPECT_NEAR(items[7].y, top, 1e-6);
    EXPECT_NEAR(items[7].height, 5, 1e-6);
    EXPECT_NEAR(items[8].y, top + 6, 1e-6);
    EXPECT_NEAR(items[11].y, top + 11, 1e-6);
    EXPECT_NEAR(items[12].y, top + 17, 1e-6);
    EXPECT_NEAR(items[13].height, 5, 1e-6);
}

// The footers close from the inside out and the headers open from the outside in. The inner footer
// stands first in the template, next to the master band, and the outer one after it.
TEST(FrEngine, NestedGroupsCloseInnermostFirst) {
    Page page;
    Band outer = band(BandKind::group_header, "GH1", 5, 0, {memo("O", "O [FR_DBF.\"GRUPA\"]", 0, 0, 50, 5)});
    outer.condition = "FR_DBF.\"GRUPA\"";
    Band inner = band(BandKind::group_header, "GH2", 5, 10, {memo("I", "I [FR_DBF.\"PAR\"]", 0, 0, 50, 5)});
    // A condition may be written with brackets, as here, or bare, as the outer one.
    inner.condition = "[FR_DBF.\"PAR\"]";
    Band master = band(BandKind::master_data, "MasterData1", 5, 20, {memo("M", "[FR_DBF.\"IZNOS\"]", 0, 0, 50, 5)});
    master.dataset = "FR_DBF";
    page.bands = {outer, inner, master,
                  band(BandKind::group_footer, "GF2", 5, 30, {memo("IF", "i[SUM(<FR_DBF.\"IZNOS\">)]", 0, 0, 50, 5)}),
                  band(BandKind::group_footer, "GF1", 5, 40, {memo("OF", "o[SUM(<FR_DBF.\"IZNOS\">)]", 0, 0, 50, 5)})};
    Template t;
    t.pages.push_back(page);
    DataSet d;
    d.name = "fr_dbf";  // names compare without regard to case
    d.fields = {"GRUPA", "PAR", "IZNOS"};
    // The inner value repeats across the outer change: a new outer group
    // starts a new inner one too.
    const char* rows[][2] = {{"A", "x"}, {"A", "x"}, {"A", "y"}, {"B", "y"}};
    for (int i = 0; i < 4; ++i) d.rows.push_back({Value{std::string(rows[i][0])}, Value{std::string(rows[i][1])}, Value{double(i + 1)}});
    const PreparedReport r = run(t, {d});
    ASSERT_EQ(r.pages.size(), 1u);
    std::vector<std::string> order;
    for (const Item& i : r.pages[0].items) order.push_back(i.text);
    // The first i3 is 1 + 2 and the second is record 3 alone. The outer o6 sums 1 + 2 + 3 across
    // both inner groups, and B starts from nothing again with i4 and o4.
    EXPECT_EQ(order, (std::vector<std::string>{"O A", "I x", "1", "2", "i3", "I y", "3", "i3", "o6", "O B", "I y", "4",
                                               "i4", "o4"}));
}

TEST(FrEngine, StretchedBandGrowsToItsTallestMemo) {
    Page page;
    const std::string long_text =
        "Ovo je dugačak opis stavke koji ne može stati u jedan red uske kolone, pa se lomi u više redova.";
    Band master = band(BandKind::master_data, "MasterData1", 6, 0,
                       {memo("Opis", "[FR_DBF.\"NAZIV\"]", 0, 0, 30, 6), memo("Iznos", "[FR_DBF.\"IZNOS\"]", 30, 0, 20, 6)});
    // Two switches work together: the band's allows it to grow, and the memo's makes that memo ask
    // for more height.
    master.dataset = "FR_DBF";
    master.stretched = true;
    master.objects[0].stretch = true;
    master.objects[1].stretch = true;
    page.bands = {master};
    Template t;
    t.pages.push_back(page);
    DataSet d;
    d.name = "FR_DBF";
    d.fields = {"NAZIV", "IZNOS"};
    d.rows = {{Value{long_text}, Value{1.0}}, {Value{std::string("Kratko")}, Value{2.0}}};
    const PreparedReport r = run(t, {d});
    ASSERT_EQ(r.pages.size(), 1u);
    const auto& items = r.pages[0].items;
    ASSERT_EQ(items.size(), 4u);
    const Item& tall = items[0];
    // Measured with the item's own font, so the expected height follows whatever font the engine
    // put there.
    const double needed = text_block_height(long_text, tall.font, 30, true);
    EXPECT_GT(needed, 18);  // several lines of 10 pt
    EXPECT_NEAR(tall.height, needed, 1e-6);
    // The other cell of the row ends with it, and the next row starts below.
    EXPECT_NEAR(items[1].height, needed, 1e-6);
    EXPECT_NEAR(items[2].y, 10 + needed, 1e-6);
    // A short text keeps the height of the design.
    EXPECT_NEAR(items[2].height, 6, 1e-6);

    // Without the band's switch nothing grows.
    t.pages[0].bands[0].stretched = false;
    const PreparedReport fixed = run(t, {d});
    EXPECT_NEAR(fixed.pages[0].items[0].height, 6, 1e-6);
    EXPECT_NEAR(fixed.pages[0].items[2].y, 16, 1e-6);
}

// A faulty template still gives a report: what can be printed is printed, and each problem is
// named once for the user to read.
TEST(FrEngine, ProblemsAreListedOnceAndMissingDatasetsNamed) {
    Template t = list_template();
    // Index 3 is the master band in the order of list_template(). The reference is used before the
    // push_back below, which may move the bands and leave it dangling.
    Band& master = t.pages[0].bands[3];
    master.objects.push_back(memo("Greska", "[NEPOZNATO]", 130, 0, 30, 5));
    Band detail = band(BandKind::detail_data, "DetailData1", 5, 110, {memo("D", "x", 0, 0, 10, 5)});
    detail.dataset = "NEMA";
    t.pages[0].bands.push_back(detail);
    const PreparedReport r = run(t);
    // The unknown name is evaluated for each of the sixty records, but makes one entry; the
    // missing dataset makes the other.
    ASSERT_EQ(r.problems.size(), 2u);
    EXPECT_EQ(std::count(r.problems.begin(), r.problems.end(), "Nema skupa podataka: NEMA"), 1);
    EXPECT_NE(std::find_if(r.problems.begin(), r.problems.end(),
                           [](const std::string& p) { return p.find("NEPOZNATO") != std::string::npos; }),
              r.problems.end());
    for (const auto& page : r.pages) EXPECT_TRUE(of_band(page, "DetailData1").empty());

    // No dataset at all: the master prints nothing, the rest still does.
    const PreparedReport none = run(list_template(), {});
    ASSERT_EQ(none.problems, (std::vector<std::string>{"Nema skupa podataka: FR_DBF"}));
    // With no records there are no groups and no overflow, so a single page remains, and COUNT in
    // its summary shows 0 rather than an empty text.
    ASSERT_EQ(none.pages.size(), 1u);
    EXPECT_TRUE(of_band(none.pages[0], "MasterData1").empty());
    EXPECT_EQ(texts(none.pages[0], "ReportSummary1", 0), (std::vector<std::string>{"0"}));
}

// Also shows that a page may carry several data bands: one that repeats by a plain count and one
// that runs over a dataset, printed one after the other.
TEST(FrEngine, VariablesChildrenRowCountAndDetailBands) {
    Page page;
    page.landscape = true;  // given the portrait way round
    Band title = band(BandKind::report_title, "ReportTitle1", 10, 0,
                      {memo("T", "[Naslov] [Sam]", 0, 0, 100, 10)});
    title.child = "Child1";
    Band child = band(BandKind::child, "Child1", 8, 5, {memo("C", "ispod naslova", 0, 0, 100, 8)});
    Band counted = band(BandKind::master_data, "MasterData1", 5, 20, {memo("M", "red [Line#]", 0, 0, 50, 5)});
    // No dataset is set, so the count alone drives the band, and Line# runs from 1 to 3.
    counted.row_count = 3;
    Band detail = band(BandKind::detail_data, "DetailData1", 5, 30, {memo("D", "[FR_DBF.\"NAZIV\"]", 0, 0, 50, 5)});
    detail.dataset = "FR_DBF";
    page.bands = {title, child, counted, detail};
    Template t;
    t.pages.push_back(page);
    // A variable's value is an expression, evaluated where it is used: the quoted text is joined
    // to BRJ0 from names(), giving Nalog 0042. Sam refers to itself on purpose.
    t.variables = {{"Naslov", "'Nalog ' + BRJ0"}, {"Sam", "Sam + 1"}};
    DataSet d = records();
    d.rows.resize(2);
    const PreparedReport r = run(t, {d});
    ASSERT_EQ(r.pages.size(), 1u);
    // The switch swaps the sides of the sheet: 210 by 297 becomes 297 by 210.
    EXPECT_DOUBLE_EQ(r.pages[0].width, 297);
    EXPECT_DOUBLE_EQ(r.pages[0].height, 210);
    std::vector<std::string> order;
    for (const Item& i : r.pages[0].items) order.push_back(i.text);
    // A variable naming itself has no value: an error, not an endless loop.
    ASSERT_EQ(order.size(), 7u);
    // Only the beginning is compared, because the text shown for the variable without a value is
    // not part of this check.
    EXPECT_EQ(order[0].rfind("Nalog 0042", 0), 0u) << order[0];
    EXPECT_EQ(std::vector<std::string>(order.begin() + 1, order.end()),
              (std::vector<std::string>{"ispod naslova", "red 1", "red 2", "red 3", "Stavka 1", "Stavka 2"}));
    // The child follows below its parent's whole height, 10 + 10 = 20, whatever top it has in the
    // design.
    EXPECT_DOUBLE_EQ(r.pages[0].items[1].y, 20);
    EXPECT_FALSE(r.problems.empty());
}

// A band of 400 mm fits on no page, so looking for room on a fresh one would go on without end. It
// is printed once, cut at the foot, and each of the three records takes one page.
TEST(FrEngine, BandTallerThanThePageIsCutNotRepeated) {
    Page page;
    Band master = band(BandKind::master_data, "MasterData1", 400, 0,
                       {memo("A", "gore", 0, 0, 50, 5), memo("B", "dole", 0, 350, 50, 5), memo("V", "visok", 60, 0, 50, 400)});
    master.dataset = "FR_DBF";
    page.bands = {master};
    Template t;
    t.pages.push_back(page);
    DataSet d = records();
    d.rows.resize(3);
    const PreparedReport r = run(t, {d});
    ASSERT_EQ(r.pages.size(), 3u);
    for (const auto& p : r.pages) {
        ASSERT_EQ(p.items.size(), 2u);  // the part below the page is cut off
        EXPECT_EQ(p.items[0].text, "gore");
        // V starts at 10 and is shortened from 400 to 277 mm. B would start at 10 + 350 = 360,
        // below the foot, and is left out.
        EXPECT_DOUBLE_EQ(p.items[1].y + p.items[1].height, 287);
    }
}

// Maps each kind of object to the item it becomes. Seven objects go in and six items come out, as
// the hidden memo leaves none, so the indexes from 3 on lie one below the object's place in the
// list.
TEST(FrEngine, ObjectsBecomeItems) {
    Page page;
    Object line;
    line.kind = ObjectKind::line;
    line.left = u(0);
    line.top = u(1);
    line.width = u(100);
    line.height = 0;
    Object diagonal = line;
    diagonal.diagonal = true;
    diagonal.height = u(10);
    Object shape;
    shape.kind = ObjectKind::shape;
    shape.width = shape.height = u(20);
    Object hidden = memo("H", "skriven", 0, 0, 10, 5);
    hidden.visible = false;
    Object code;
    code.kind = ObjectKind::barcode;
    code.barcode_type = "bcCodeEAN13";
    // The value has 12 digits, and the check digit is added to them. The sum 4 + 0 + 3 + 1 + 3 + 9
    // = 20 plus three times 0 + 6 + 8 + 3 + 3 + 3 = 23 gives 89, so the digit that fills it up to
    // 90 is 1.
    code.expression = "<BCOD>";
    code.left = u(120);
    code.width = u(50);
    code.height = u(20);
    Object wrong = code;
    wrong.expression = "[BCOD] + '9'";  // 13 digits whose check digit is wrong
    Object other = code;
    other.barcode_type = "bcCode128";
    // With the expression empty, the object's text is evaluated in its place, brackets and all.
    other.expression.clear();
    other.text = "[BCOD]";
    page.bands = {band(BandKind::report_title, "ReportTitle1", 30, 0, {line, diagonal, shape, hidden, code, wrong, other})};
    Template t;
    t.pages.push_back(page);
    const auto values = [](const std::string& name) -> std::optional<Value> {
        if (name == "BCOD") return Value{std::string("400638133393")};
        return std::nullopt;
    };
    // Called directly instead of through run(), since this test needs its own name values and no
    // dataset.
    const PreparedReport r = prepare(t, {}, values, {});
    ASSERT_EQ(r.pages.size(), 1u);
    const auto& items = r.pages[0].items;
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].kind, Item::Kind::line);
    EXPECT_DOUBLE_EQ(items[0].height, 0);
    EXPECT_EQ(items[1].kind, Item::Kind::line);
    EXPECT_NEAR(items[1].height, 10, 1e-9);
    EXPECT_EQ(items[2].kind, Item::Kind::rect);
    // A shape turns into a rectangle drawn by its frame, so all four sides must be on.
    EXPECT_TRUE(items[2].frame.left && items[2].frame.right && items[2].frame.top && items[2].frame.bottom);
    EXPECT_EQ(items[3].kind, Item::Kind::barcode);
    EXPECT_EQ(items[3].text, "4006381333931");
    EXPECT_EQ(items[3].bars.size(), 95u);
    // A number that cannot be coded is shown as text instead of bars, so the reader still sees the
    // digits. The same goes for the barcode type of the next object, which is not drawn as bars
    // here.
    EXPECT_EQ(items[4].kind, Item::Kind::text);
    EXPECT_EQ(items[4].text, "4006381333939");
    EXPECT_EQ(items[5].kind, Item::Kind::text);
    EXPECT_EQ(items[5].text, "400638133393");
}

// One character for each module, 1 for a bar and 0 for a space, so that a failed comparison shows
// the pattern.
std::string bits(const std::vector<bool>& modules) {
    std::string s;
    for (bool b : modules) s += b ? '1' : '0';
    return s;
}

TEST(FrEngine, Ean13Modules) {
    // Guards 101, six left digits by the first digit's parity (4: LGLLGG),
    // centre 01010, six right digits in R codes, guards 101.
    const std::string expected = "101"
                                 "0001101" "0100111" "0101111" "0111101" "0001001" "0110011"
                                 "01010"
                                 "1000010" "1000010" "1000010" "1110100" "1000010" "1100110"
                                 "101";
    std::string full;
    EXPECT_EQ(bits(ean13_modules("4006381333931", &full)), expected);
    EXPECT_EQ(full, "4006381333931");
    // Cleared so that the result of the call before cannot pass for this one's.
    full.clear();
    EXPECT_EQ(bits(ean13_modules("400638133393", &full)), expected);
    EXPECT_EQ(full, "4006381333931");

    struct Case {
        const char* digits;
        const char* full;  // nullptr: rejected
    };
    // Twelve digits are completed and thirteen are checked. Rejected are a wrong check digit (2
    // where 1 belongs), 11 and 14 digits, a letter in place of a digit, and the empty text.
    const Case cases[] = {
        {"5901234123457", "5901234123457"},
        {"590123412345", "5901234123457"},
        {"0000000000000", "0000000000000"},
        {"4006381333932", nullptr},
        {"40063813339", nullptr},
        {"40063813339311", nullptr},
        {"40063813339a1", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        std::string number;
        const auto modules = ean13_modules(c.digits, &number);
        if (c.full) {
            EXPECT_EQ(modules.size(), 95u);
            EXPECT_EQ(number, c.full);
        } else {
            // An empty result is the sign of a rejected number, which callers must test before
            // drawing.
            EXPECT_TRUE(modules.empty());
        }
    }
}

}  // namespace
