/*
 * Takes report templates from XML to the model and back and checks each step. A template holds two
 * views of one report: the parsed document tree, and the pages, bands, objects and variables read
 * from it, tied to the tree by paths of child indexes. The tests compare the model with the XML,
 * edit through the setters and then look at both views, because an edit has to reach both. The
 * file tests save and load again in a temporary folder and compare trees, so what the model does
 * not hold has to survive too.
 */
#include "platform/report/fr_template.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "support/folders_fixture.h"

namespace {

using namespace report::fr;
using report::parse_xml;
using report::XmlNode;

// Root children: 0 Datasets, 1 Variables, 2 TfrxDataPage, 3 TfrxReportPage,
// 4 TfrxDialogPage, 5 Unknown.
const char* const kSample = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="4.9" DotMatrixReport="False" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end.">
  <Datasets>
    <item DataSet="FR_DBF" DataSetName="FR_DBF"/>
  </Datasets>
  <Variables>
    <item Name=" Zaglavlje"/>
    <item Name="BRJ0" Value="&#60;BRJ0&#62;"/>
    <item Value="bez imena"/>
    <item Name="naslov" Value="'Trebovanje &#34;A&#34;'"/>
  </Variables>
  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>
  <TfrxReportPage Name="Page1" Orientation="poLandscape" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="15" RightMargin="12.5" TopMargin="8" BottomMargin="7" MirrorMode="[]">
    <TfrxReportTitle Name="ReportTitle1" Height="45.35433" Left="0" Top="18.89765" Width="1046.92" Stretched="True">
      <TfrxMemoView Name="Memo1" Left="3.77953" Top="7.55906" Width="400" Height="30.23622" Zz.Custom="keep me" Font.Charset="238" Font.Color="255" Font.Height="-19" Font.Name="Times New Roman" Font.Style="1" HAlign="haCenter" ParentFont="False" Text="Trebovanje br. [BRJ0]&#13;&#10;od [DAT0]"/>
    </TfrxReportTitle>
    <TfrxPageHeader Name="PageHeader1" Height="22" Top="90" PrintOnFirstPage="False"/>
    <TfrxColumnHeader Name="ColumnHeader1" Height="20" Top="120"/>
    <TfrxHeader Name="Header1" Height="20" Top="150" ReprintOnNewPage="True"/>
    <TfrxGroupHeader Name="GroupHeader1" Height="20" Top="180" Condition="FR_DBF.&#34;SIFRA_&#34;" KeepTogether="True" StartNewPage="True"/>
    <TfrxMasterData Name="MasterData1" Height="24.5" Top="210" DataSet="FR_DBF" DataSetName="&#34;FR_DBF&#34;" RowCount="0" Child="Child1" Stretched="True">
      <TfrxMemoView Name="Memo2" Left="0" Top="0" Width="100" Height="18" Text="[FR_DBF.&#34;NAZIV_&#34;]" StretchMode="smMaxHeight"/>
      <Extra Note="not an object"/>
      <TfrxLineView Name="Line1" Left="0" Top="20" Width="300" Height="0" Diagonal="True" Frame.Typ="4" Frame.Width="2"/>
      <TfrxShapeView Name="Shape1" Left="310" Top="0" Width="40" Height="20" Shape="skRoundRectangle"/>
      <TfrxBarCodeView Name="BarCode1" Left="360" Top="0" Width="95" Height="50" BarType="bcCodeEAN13" Expression="&#60;BCOD&#62;" Text="12345678"/>
      <TfrxPictureView Name="Picture1" Left="460" Top="0" Width="50" Height="50" Picture.PropData="0A0B0C"/>
      <TfrxRichView Name="Rich1" Left="520" Top="0" Width="50" Height="20"/>
      <TfrxMemoView Name="Memo4" Left="580" Top="0" Width="60" Height="18" Text="[FR_DBF.&#34;KOL_&#34;]"/>
    </TfrxMasterData>
    <TfrxChild Name="Child1" Height="10" Top="250"/>
    <TfrxDetailData Name="DetailData1" Height="18" Top="270" DataSet="STAVKE" RowCount="3"/>
    <TfrxGroupFooter Name="GroupFooter1" Height="18" Top="300"/>
    <TfrxFooter Name="Footer1" Height="18" Top="330"/>
    <TfrxReportSummary Name="ReportSummary1" Height="18" Top="360"/>
    <TfrxPageFooter Name="PageFooter1" Height="18" Top="700" PrintOnLastPage="False"/>
    <TfrxOverlay Name="Overlay1" Height="10" Top="720"/>
    <TfrxMemoView Name="PageMemo" Left="0" Top="0" Width="10" Height="10" Text="on the page"/>
  </TfrxReportPage>
  <TfrxDialogPage Name="Dialog1" Width="300" Height="200">
    <TfrxButtonControl Name="Button1" Caption="U redu"/>
  </TfrxDialogPage>
  <Unknown Foo="bar">some text &amp; more</Unknown>
</TfrxReport>
)";

Template sample() {
    auto parsed = parse_xml(kSample);
    EXPECT_TRUE(parsed.root) << parsed.error;
    Load load = read_template(std::move(*parsed.root), "sample.fr3");
    EXPECT_TRUE(load.report) << load.error;
    return std::move(*load.report);
}

// Returns a pointer into the template's own vectors, or null when no band has the name. Adding or
// removing elements can invalidate it, so the tests copy the path out before they edit.
const Band* band_named(const Template& t, const std::string& name) {
    for (const Page& p : t.pages)
        for (const Band& b : p.bands)
            if (b.name == name) return &b;
    return nullptr;
}

// Looks only inside bands, so PageMemo, which lies directly on the page, is not found. The pointer
// is as short-lived as the one from band_named.
const Object* object_named(const Template& t, const std::string& name) {
    for (const Page& p : t.pages)
        for (const Band& b : p.bands)
            for (const Object& o : b.objects)
                if (o.name == name) return &o;
    return nullptr;
}

// Follows child indexes down from the root: {3, 5, 1} goes to the report page, then MasterData1,
// then its Extra child. An empty path gives the root itself, and an index out of range throws from
// at.
const XmlNode& node(const Template& t, const std::vector<int>& path) {
    const XmlNode* n = &t.document;
    for (int i : path) n = &n->children.at(static_cast<std::size_t>(i));
    return *n;
}

TEST(FrTemplate, PagesBandsAndVariablesOfTheSample) {
    const Template t = sample();
    EXPECT_EQ(t.path, "sample.fr3");
    ASSERT_EQ(t.pages.size(), 1u);  // data and dialog pages are not laid out
    const Page& p = t.pages[0];
    EXPECT_EQ(p.name, "Page1");
    EXPECT_EQ(p.path, std::vector<int>{3});
    EXPECT_TRUE(p.landscape);
    EXPECT_DOUBLE_EQ(p.paper_width, 297);  // given as portrait paper, printed turned
    EXPECT_DOUBLE_EQ(p.paper_height, 210);
    EXPECT_DOUBLE_EQ(p.left_margin, 15);
    EXPECT_DOUBLE_EQ(p.right_margin, 12.5);
    EXPECT_DOUBLE_EQ(p.top_margin, 8);
    EXPECT_DOUBLE_EQ(p.bottom_margin, 7);

    const std::vector<std::pair<std::string, BandKind>> expected = {
        {"ReportTitle1", BandKind::report_title},     {"PageHeader1", BandKind::page_header},
        {"ColumnHeader1", BandKind::column_header},   {"Header1", BandKind::header},
        {"GroupHeader1", BandKind::group_header},     {"MasterData1", BandKind::master_data},
        {"Child1", BandKind::child},                  {"DetailData1", BandKind::detail_data},
        {"GroupFooter1", BandKind::group_footer},     {"Footer1", BandKind::footer},
        {"ReportSummary1", BandKind::report_summary}, {"PageFooter1", BandKind::page_footer},
        {"Overlay1", BandKind::other},
    };
    ASSERT_EQ(p.bands.size(), expected.size());  // the memo on the page itself is no band
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(p.bands[i].name, expected[i].first);
        EXPECT_EQ(p.bands[i].kind, expected[i].second) << expected[i].first;
        // Band i is also child i of the page here, because the thirteen bands come first and
        // PageMemo follows them as child 13.
        EXPECT_EQ(p.bands[i].path, (std::vector<int>{3, static_cast<int>(i)}));
    }

    const Band& master = p.bands[5];
    EXPECT_EQ(master.type, "TfrxMasterData");
    EXPECT_EQ(master.dataset, "FR_DBF");  // quotes stripped
    EXPECT_EQ(master.child, "Child1");
    EXPECT_TRUE(master.stretched);
    EXPECT_DOUBLE_EQ(master.height, 24.5);
    EXPECT_DOUBLE_EQ(master.top, 210);
    EXPECT_EQ(master.row_count, 0);
    const Band& detail = p.bands[7];
    EXPECT_EQ(detail.dataset, "STAVKE");  // from DataSet when DataSetName is absent
    EXPECT_EQ(detail.row_count, 3);
    const Band& group = p.bands[4];
    EXPECT_EQ(group.condition, "FR_DBF.\"SIFRA_\"");
    EXPECT_TRUE(group.keep_together);
    EXPECT_TRUE(group.start_new_page);
    EXPECT_FALSE(master.keep_together);
    EXPECT_TRUE(p.bands[3].reprint_on_new_page);
    EXPECT_FALSE(group.reprint_on_new_page);
    EXPECT_FALSE(master.start_new_page);
    // The two print flags default to true, unlike the ones above: PageHeader1 turns off only the
    // first page and PageFooter1 only the last.
    EXPECT_FALSE(p.bands[1].print_on_first_page);
    EXPECT_TRUE(p.bands[1].print_on_last_page);
    EXPECT_FALSE(p.bands[11].print_on_last_page);
    EXPECT_TRUE(p.bands[11].print_on_first_page);

    // Objects in file order; the non-object child of the band is skipped but counted in paths.
    const std::vector<std::pair<std::string, ObjectKind>> objects = {
        {"Memo2", ObjectKind::memo},       {"Line1", ObjectKind::line},       {"Shape1", ObjectKind::shape},
        {"BarCode1", ObjectKind::barcode}, {"Picture1", ObjectKind::picture}, {"Rich1", ObjectKind::other},
        {"Memo4", ObjectKind::memo},
    };
    // Index 1 is missing because it belongs to Extra. Paths address the document tree and not the
    // objects vector, so Line1 is objects[1] but has the path {3, 5, 2}.
    const std::vector<int> indexes = {0, 2, 3, 4, 5, 6, 7};
    ASSERT_EQ(master.objects.size(), objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(master.objects[i].name, objects[i].first);
        EXPECT_EQ(master.objects[i].kind, objects[i].second) << objects[i].first;
        EXPECT_EQ(master.objects[i].path, (std::vector<int>{3, 5, indexes[i]}));
    }
    EXPECT_EQ(master.objects[5].type, "TfrxRichView");
    const Object& line = master.objects[1];
    EXPECT_TRUE(line.diagonal);
    EXPECT_TRUE(line.frame.top);
    EXPECT_DOUBLE_EQ(line.frame.width, 2);
    const Object& bar = master.objects[3];
    EXPECT_EQ(bar.barcode_type, "bcCodeEAN13");
    EXPECT_EQ(bar.expression, "<BCOD>");
    EXPECT_EQ(bar.text, "12345678");
    EXPECT_TRUE(master.objects[0].stretch);

    const Object& title = p.bands[0].objects.at(0);
    // The character references give a real CR and LF. Plain line breaks inside the attribute would
    // be normalised to spaces by the rules of XML.
    EXPECT_EQ(title.text, "Trebovanje br. [BRJ0]\r\nod [DAT0]");
    EXPECT_EQ(title.font.name, "Times New Roman");
    // At 96 pixels per inch 19 pixels are 19 * 72 / 96 = 14.25 points, which rounds to 14.
    EXPECT_DOUBLE_EQ(title.font.size, 14);  // -19 pixels, in whole points
    EXPECT_TRUE(title.font.bold);
    EXPECT_EQ(title.font.colour, (Rgb{255, 0, 0}));
    EXPECT_EQ(title.halign, HAlign::center);
    EXPECT_DOUBLE_EQ(title.left, 3.77953);
    EXPECT_DOUBLE_EQ(title.top, 7.55906);
    EXPECT_DOUBLE_EQ(title.width, 400);
    EXPECT_DOUBLE_EQ(title.height, 30.23622);

    // The item without a Name is left out, while the one without a Value stays with an empty one.
    // The leading space in " Zaglavlje" is kept as part of the name.
    const std::vector<Variable> vars = {{" Zaglavlje", ""}, {"BRJ0", "<BRJ0>"}, {"naslov", "'Trebovanje \"A\"'"}};
    EXPECT_EQ(t.variables, vars);
}

TEST(FrTemplate, MemoAttributesToTheModel) {
    struct Case {
        const char* attrs;
        std::function<void(const Object&)> check;
    };
    // A memo's text can come from several attributes. Text wins over Memo.UTF8W, and a DataField
    // with its DataSetName is turned into the same bracketed expression that a memo would hold as
    // text. Each row goes through the whole reader on its own, so a new attribute rule needs only
    // a new row.
    const Case cases[] = {
        {"", [](const Object& o) {
             EXPECT_EQ(o.font, Font{});
             EXPECT_EQ(o.font.name, "Arial");
             EXPECT_DOUBLE_EQ(o.font.size, 10);
             EXPECT_EQ(o.halign, HAlign::left);
             EXPECT_EQ(o.valign, VAlign::top);
             EXPECT_EQ(o.frame, Frame{});
             EXPECT_FALSE(o.fill);
             EXPECT_EQ(o.format, DisplayFormat{});
             EXPECT_TRUE(o.word_wrap);
             EXPECT_FALSE(o.stretch);
             EXPECT_TRUE(o.allow_expressions);
             EXPECT_TRUE(o.visible);
             EXPECT_TRUE(o.shift);
         }},
        {R"(Font.Name="Verdana" Font.Height="-16" Font.Style="7" Font.Color="16711680")",
         [](const Object& o) {
             // Style 7 is bold 1 + italic 2 + underline 4. Height -16 gives 16 * 72 / 96 = 12
             // points, and a positive 16 further down gives the same. The next two cases show the
             // rounding: 13 pixels are 9.75 points and become 10, 11 are 8.25 and become 8. The
             // colour 16711680 is 0xFF0000, whose high byte is blue.
             EXPECT_EQ(o.font, (Font{"Verdana", 12, true, true, true, Rgb{0, 0, 255}}));
         }},
        {R"(Font.Height="-13")", [](const Object& o) { EXPECT_DOUBLE_EQ(o.font.size, 10); }},
        {R"(Font.Height="-11")", [](const Object& o) { EXPECT_DOUBLE_EQ(o.font.size, 8); }},
        {R"(Memo.UTF8W="Količina [FR_DBF.&#34;KOLI_&#34;]")",
         [](const Object& o) { EXPECT_EQ(o.text, "Količina [FR_DBF.\"KOLI_\"]"); }},
        // UTF-8 bytes one per character: "č" is C4 8D.
        {R"(Memo.UTF8="Koli&#196;&#141;ina")", [](const Object& o) { EXPECT_EQ(o.text, "Količina"); }},
        {R"(Text="Tekst" Memo.UTF8W="drugi")", [](const Object& o) { EXPECT_EQ(o.text, "Tekst"); }},
        {R"(DataField="NAZIV_" DataSetName="FR_DBF")",
         [](const Object& o) { EXPECT_EQ(o.text, "[FR_DBF.\"NAZIV_\"]"); }},
        {R"(Font.Height="16")", [](const Object& o) { EXPECT_DOUBLE_EQ(o.font.size, 12); }},
        {R"(Font.Style="2")",
         [](const Object& o) {
             EXPECT_FALSE(o.font.bold);
             EXPECT_TRUE(o.font.italic);
             EXPECT_FALSE(o.font.underline);
         }},
        {R"(HAlign="haRight" VAlign="vaBottom")",
         [](const Object& o) {
             EXPECT_EQ(o.halign, HAlign::right);
             EXPECT_EQ(o.valign, VAlign::bottom);
         }},
        {R"(HAlign="haBlock" VAlign="vaCenter")",
         [](const Object& o) {
             EXPECT_EQ(o.halign, HAlign::block);
             EXPECT_EQ(o.valign, VAlign::center);
         }},
        {R"(Frame.Typ="15" Frame.Width="2.5" Frame.Color="32768")",
         [](const Object& o) { EXPECT_EQ(o.frame, (Frame{true, true, true, true, 2.5, Rgb{0, 128, 0}})); }},
        {R"(Frame.Typ="9")", [](const Object& o) { EXPECT_EQ(o.frame, (Frame{true, false, false, true, 1, {}})); }},
        {R"(Frame.Typ="[ftRight,ftTop]")",
         [](const Object& o) { EXPECT_EQ(o.frame, (Frame{false, true, true, false, 1, {}})); }},
        {R"(Color="12632256")", [](const Object& o) { EXPECT_EQ(o.fill, (Rgb{192, 192, 192})); }},
        {R"(Color="536870911")", [](const Object& o) { EXPECT_FALSE(o.fill); }},
        {R"(Color="0" Fill.BackColor="16777215")", [](const Object& o) { EXPECT_EQ(o.fill, (Rgb{255, 255, 255})); }},
        {R"(Fill.BackColor="536870911" Color="255")", [](const Object& o) { EXPECT_FALSE(o.fill); }},
        {R"(DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2n" DisplayFormat.DecimalSeparator=".")",
         [](const Object& o) {
             // In the frame cases above, Typ 15 is all four bits and 9 is 1 + 8, the first and
             // last edge of Frame; the bracketed list names its edges instead. A frame without a
             // width gets 1. Fill.BackColor wins over Color wherever it stands in the element,
             // even when it says that there is no fill. A format without DecimalSeparator has a
             // comma, as the date case below shows.
             EXPECT_EQ(o.format, (DisplayFormat{DisplayFormat::Kind::numeric, "%2.2n", "."}));
         }},
        {R"(DisplayFormat.Kind="fkDateTime" DisplayFormat.FormatStr="dd.mm.yyyy")",
         [](const Object& o) { EXPECT_EQ(o.format, (DisplayFormat{DisplayFormat::Kind::date, "dd.mm.yyyy", ","})); }},
        {R"(StretchMode="smActualHeight")", [](const Object& o) { EXPECT_TRUE(o.stretch); }},
        {R"(StretchMode="smDontStretch")", [](const Object& o) { EXPECT_FALSE(o.stretch); }},
        {R"(ShiftMode="smDontShift")", [](const Object& o) { EXPECT_FALSE(o.shift); }},
        {R"(ShiftMode="smWhenOverlapped")", [](const Object& o) { EXPECT_TRUE(o.shift); }},
        {R"(WordWrap="False" AllowExpressions="False" Visible="False")",
         [](const Object& o) {
             // Stretch and shift are modes in the file but single flags in the model:
             // smActualHeight stretches, smDontStretch does not, and smWhenOverlapped still counts
             // as shifting.
             EXPECT_FALSE(o.word_wrap);
             EXPECT_FALSE(o.allow_expressions);
             EXPECT_FALSE(o.visible);
         }},
        {R"(Left="12,5" Width="abc")",
         [](const Object& o) {
             // A decimal comma is read like a point, and a value that is no number gives 0 instead
             // of failing the load.
             EXPECT_DOUBLE_EQ(o.left, 12.5);
             EXPECT_DOUBLE_EQ(o.width, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        // The shortest tree that still yields an object: one page, one band and one memo, so the
        // check finds it at index 0 on each level.
        const std::string xml = std::string("<TfrxReport><TfrxReportPage><TfrxMasterData><TfrxMemoView ") + c.attrs +
                                "/></TfrxMasterData></TfrxReportPage></TfrxReport>";
        auto parsed = parse_xml(xml);
        ASSERT_TRUE(parsed.root) << parsed.error;
        const Load load = read_template(std::move(*parsed.root));
        ASSERT_TRUE(load.report) << load.error;
        c.check(load.report->pages.at(0).bands.at(0).objects.at(0));
    }
}

// Setting the text has to drop Memo.UTF8W as well. Otherwise the file would hold "novo" in Text
// and "staro" in Memo.UTF8W, and a program that reads the second would show the old text.
TEST(FrTemplate, ANewTextReplacesTheUnicodeSpellingsOfTheOldOne) {
    auto parsed = parse_xml(
        R"(<TfrxReport><TfrxReportPage><TfrxMasterData><TfrxMemoView Name="M" Memo.UTF8W="staro"/></TfrxMasterData></TfrxReportPage></TfrxReport>)");
    ASSERT_TRUE(parsed.root);
    Load load = read_template(std::move(*parsed.root));
    ASSERT_TRUE(load.report);
    Template& t = *load.report;
    const std::vector<int> path = t.pages.at(0).bands.at(0).objects.at(0).path;
    set_object_text(t, path, "novo");
    EXPECT_EQ(t.pages.at(0).bands.at(0).objects.at(0).text, "novo");
    const auto written = parse_xml(write_xml(t.document));
    ASSERT_TRUE(written.root);
    const XmlNode& memo = written.root->children.at(0).children.at(0).children.at(0);
    EXPECT_FALSE(memo.attribute("Memo.UTF8W"));
    EXPECT_EQ(memo.attribute_or("Text", ""), "novo");
}

// Colours are one number with blue high and red low: 8421631 is 0x8080FF, so red is 255 and green
// and blue are 128. A leading $ marks hexadecimal. The negative value is 0xFF000005 in 32 bits;
// its low bytes would give Rgb{5, 0, 0}, but white is expected, so it is not simply split into
// bytes. Empty text and names such as clRed give no colour instead of black.
TEST(FrTemplate, WindowsColours) {
    struct Case {
        const char* value;
        std::optional<Rgb> colour;
    };
    const Case cases[] = {
        {"0", Rgb{0, 0, 0}},          {"255", Rgb{255, 0, 0}},        {"65280", Rgb{0, 255, 0}},
        {"16711680", Rgb{0, 0, 255}}, {"8421631", Rgb{255, 128, 128}}, {"$0000FF", Rgb{255, 0, 0}},
        {"-16777211", Rgb{255, 255, 255}},                             {"536870911", std::nullopt},
        {"", std::nullopt},           {"clRed", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(colour_from_template(c.value), c.colour);
    }
    EXPECT_EQ(colour_to_template(std::nullopt), "536870911");
    EXPECT_EQ(colour_to_template(Rgb{255, 128, 128}), "8421631");
    // Rgb{1, 2, 3} is written as 1 + 2 * 256 + 3 * 65536 = 197121, and each channel has to come
    // back to its own place.
    EXPECT_EQ(colour_from_template(colour_to_template(Rgb{1, 2, 3})), (Rgb{1, 2, 3}));
}

class FrTemplateFiles : public testsupport::FoldersTest {};

// Compares trees and not bytes, so the writer is free to lay out the file differently as long as
// it parses to the same tree.
TEST_F(FrTemplateFiles, UnchangedTemplateSavesToTheSameTree) {
    const std::string path = temp_dir_ + "/sablon.fr3";
    testsupport::spit(path, kSample);
    const Load load = load_template(path);
    ASSERT_TRUE(load.report) << load.error;
    const std::string copy = temp_dir_ + "/kopija.fr3";
    std::string error;
    ASSERT_TRUE(save_template(*load.report, copy, error)) << error;
    auto original = parse_xml(kSample);
    auto saved = parse_xml(testsupport::slurp(copy));
    ASSERT_TRUE(saved.root) << saved.error;
    EXPECT_EQ(*saved.root, *original.root);
}

// Runs the setters, add_memo and remove_element on one template and checks the model and the
// document after them, then saves, reloads and compares again. The copy in before shows what must
// not have changed.
TEST_F(FrTemplateFiles, EditsSurviveSaveAndKeepTheRest) {
    const std::string path = temp_dir_ + "/sablon.fr3";
    testsupport::spit(path, kSample);
    Load load = load_template(path);
    ASSERT_TRUE(load.report) << load.error;
    Template t = std::move(*load.report);
    const Template before = t;
    for (const char* name : {"Memo1", "Line1", "Shape1"}) ASSERT_TRUE(object_named(t, name)) << name;
    ASSERT_TRUE(band_named(t, "MasterData1"));

    // The setters take paths. This one stays {3, 0, 0} through the whole test, because the
    // additions and the removal happen in another band.
    const std::vector<int> title = object_named(t, "Memo1")->path;
    set_object_geometry(t, title, 5 * kUnitsPerMm, 0, 120.5, 30);
    set_object_text(t, title, "Novi naslov \"A\"\r\nred 2");
    set_object_font(t, title, Font{"Courier New", 12, false, true, true, Rgb{10, 20, 30}});
    set_object_alignment(t, title, HAlign::right, VAlign::bottom);
    set_object_frame(t, title, Frame{true, false, true, false, 1.5, Rgb{0, 0, 255}});
    set_band_height(t, band_named(t, "MasterData1")->path, 30);

    // Memo1, Memo2 and Memo4 exist: the first free name is Memo3, then Memo5.
    const std::vector<int> master = band_named(t, "MasterData1")->path;
    // The new memo goes to the end: MasterData1 has eight children, 0 to 7 with Extra counted, so
    // it becomes child 8. Names are checked beyond the band, since Memo1 sits in the title band
    // and its name still counts as taken.
    const std::vector<int> added = add_memo(t, master, "[FR_DBF.\"JM_\"]", 650, 0, 40, 18);
    EXPECT_EQ(added, (std::vector<int>{3, 5, 8}));
    ASSERT_TRUE(object_named(t, "Memo3"));
    EXPECT_EQ(object_named(t, "Memo3")->path, added);
    EXPECT_EQ(object_named(t, "Memo3")->font, Font{});
    EXPECT_EQ(node(t, add_memo(t, master, "x", 0, 0, 1, 1)).attribute_or("Name", ""), "Memo5");

    // Removing the line moves the objects after it one place up.
    const std::vector<int> line = object_named(t, "Line1")->path;
    ASSERT_TRUE(remove_element(t, line));
    EXPECT_FALSE(object_named(t, "Line1"));
    ASSERT_TRUE(object_named(t, "Shape1"));
    EXPECT_EQ(object_named(t, "Shape1")->path, line);
    // An index out of range and the empty path, which would be the root, are refused with false
    // and not with an exception.
    EXPECT_FALSE(remove_element(t, {3, 5, 99}));
    EXPECT_FALSE(remove_element(t, {}));

    const Object& m = *object_named(t, "Memo1");
    // The tolerance allows for the five decimals that the attribute gets, 18.89764.
    EXPECT_NEAR(m.left, 5 * kUnitsPerMm, 1e-5);
    EXPECT_DOUBLE_EQ(m.width, 120.5);
    EXPECT_EQ(m.text, "Novi naslov \"A\"\r\nred 2");
    EXPECT_EQ(m.font, (Font{"Courier New", 12, false, true, true, Rgb{10, 20, 30}}));
    EXPECT_EQ(m.halign, HAlign::right);
    EXPECT_EQ(m.valign, VAlign::bottom);
    EXPECT_EQ(m.frame, (Frame{true, false, true, false, 1.5, Rgb{0, 0, 255}}));
    EXPECT_DOUBLE_EQ(band_named(t, "MasterData1")->height, 30);

    const XmlNode& mn = node(t, title);
    EXPECT_EQ(mn.attribute_or("Left", ""), "18.89764");
    EXPECT_EQ(mn.attribute_or("Top", ""), "0");
    // 12 points go back to pixels as 12 * 96 / 72 = 16, with the minus sign that the sample's own
    // height has.
    EXPECT_EQ(mn.attribute_or("Font.Height", ""), "-16");
    EXPECT_EQ(mn.attribute_or("Frame.Typ", ""), "5");
    // Attributes nobody edited stay where they were.
    const XmlNode& old_mn = node(before, title);
    // Attribute 5 is Zz.Custom, behind Name, Left, Top, Width and Height. Comparing by position
    // shows that edited attributes are changed in place and not removed and appended.
    EXPECT_EQ(mn.attributes[5], old_mn.attributes[5]);
    EXPECT_EQ(mn.attribute_or("Zz.Custom", ""), "keep me");
    EXPECT_EQ(mn.attribute_or("Font.Charset", ""), "238");

    std::string error;
    ASSERT_TRUE(save_template(t, path, error)) << error;
    Load again = load_template(path);
    ASSERT_TRUE(again.report) << again.error;
    EXPECT_EQ(again.report->document, t.document);
    // Equal pages after a reload mean that the setters left the model just as a fresh read of the
    // document builds it.
    EXPECT_EQ(again.report->pages, t.pages);
    EXPECT_EQ(again.report->variables, before.variables);
    // What the model does not hold is untouched.
    const XmlNode& root = again.report->document;
    EXPECT_EQ(root.attributes, before.document.attributes);
    for (int i : {0, 1, 2, 4, 5}) EXPECT_EQ(node(*again.report, {i}), node(before, {i})) << i;
    EXPECT_EQ(node(*again.report, {3, 13}), node(before, {3, 13}));       // the memo on the page
    EXPECT_EQ(node(*again.report, {3, 5, 1}), node(before, {3, 5, 1}));   // the band's non-object child
    EXPECT_EQ(node(*again.report, {3, 5, 4}), node(before, {3, 5, 5}));   // the picture, moved up
}

TEST_F(FrTemplateFiles, LoadErrorsSayWhy) {
    const std::string missing = temp_dir_ + "/nema.fr3";
    EXPECT_EQ(load_template(missing).error, "Šablon se ne može pročitati: " + missing);
    EXPECT_EQ(load_template(temp_dir_).error, "Šablon se ne može pročitati: " + temp_dir_);

    const std::string bad = temp_dir_ + "/los.fr3";
    // The page is never closed, so the parser stumbles over the end tag on the third line, and
    // that number has to reach the message.
    testsupport::spit(bad, "<TfrxReport>\n<TfrxReportPage>\n</TfrxReport>");
    const Load bad_load = load_template(bad);
    EXPECT_FALSE(bad_load.report);
    EXPECT_EQ(bad_load.error.rfind("Šablon nije ispravan XML: " + bad, 0), 0u) << bad_load.error;
    EXPECT_NE(bad_load.error.find("red 3"), std::string::npos) << bad_load.error;

    const std::string other = temp_dir_ + "/drugo.fr3";
    testsupport::spit(other, "<?xml version=\"1.0\"?><html><body/></html>");
    EXPECT_EQ(load_template(other).error, "Nije šablon izveštaja: " + other);

    std::string error;
    EXPECT_FALSE(save_template(new_template("FR_DBF", {}), temp_dir_ + "/nema/x.fr3", error));
    EXPECT_EQ(error, "Šablon se ne može upisati: " + temp_dir_ + "/nema/x.fr3");
}

TEST_F(FrTemplateFiles, OnlyUtf8AndWindows1250AreRead) {
    // The letters Č and š as single Windows-1250 bytes, C8 and 9A. The literals are split after
    // them because a hex escape takes every hex digit that follows, and the letter a is one.
    const std::string body = "<TfrxReport><Variables><item Name=\"naslov\" Value=\"\xC8" "a\x9A" "a\"/></Variables>"
                             "<TfrxReportPage Name=\"Page1\"/></TfrxReport>";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // In the first two the declaration has to be the reason for the refusal: the body under the
    // ISO-8859-1 header is the same one that is accepted as Windows-1250 below. The UTF-16 strings
    // need an explicit length, since conversion from a plain literal would stop at the first zero
    // byte. A mark of 2 bytes and 5 characters of 2 bytes make 12, without the mark 10.
    const Case refused[] = {
        {"UTF-7", "<?xml version=\"1.0\" encoding=\"UTF-7\"?><TfrxReport Name=\"+AGEAYgBj-\"/>"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding='ISO-8859-1'?>" + body},
        {"UTF-16", std::string("\xFF\xFE<\0?\0x\0m\0l\0", 12)},
        {"UTF-16 without mark", std::string("<\0?\0x\0m\0l\0", 10)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const std::string path = temp_dir_ + "/kodni.fr3";
        testsupport::spit(path, c.bytes);
        const Load load = load_template(path);
        EXPECT_FALSE(load.report);
        EXPECT_EQ(load.error.rfind("Šablon se ne može pročitati: " + path, 0), 0u) << load.error;
        EXPECT_EQ(testsupport::slurp(path), c.bytes);
    }
    // Windows-1250, declared in either spelling, is read as its letters.
    for (const char* name : {"windows-1250", "Windows-1250", "cp1250"}) {
        const std::string path = temp_dir_ + "/cp.fr3";
        const std::string bytes = std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?>" + body;
        testsupport::spit(path, bytes);
        const Load load = load_template(path);
        ASSERT_TRUE(load.report) << name << ": " << load.error;
        ASSERT_EQ(load.report->variables.size(), 1u);
        EXPECT_EQ(load.report->variables[0].value, "Čaša");
        // Loading converts in memory only; the file keeps its old bytes until it is saved.
        EXPECT_EQ(testsupport::slurp(path), bytes);
        // Saved, it is UTF-8 and reads back the same.
        std::string error;
        // Saves over the same path. If the old encoding declaration stayed with UTF-8 content, the
        // next load would read the two bytes of Č, C4 8C, as two separate Windows-1250 letters.
        ASSERT_TRUE(save_template(*load.report, path, error)) << error;
        const Load again = load_template(path);
        ASSERT_TRUE(again.report) << again.error;
        EXPECT_EQ(again.report->variables[0].value, "Čaša");
    }
}

// The folder is spelled as on disk and only the file name differs in case. The report gets the
// real path and not the requested one, so on a case-sensitive file system a save to it reaches the
// same file instead of creating a second one.
TEST_F(FrTemplateFiles, FileNamesAreFoundWhateverTheirCase) {
    std::filesystem::create_directories(temp_dir_ + "/REPORT");
    const std::string real = temp_dir_ + "/REPORT/VENTORIX-LISTA.FR3";
    testsupport::spit(real, kSample);
    const Load load = load_template(temp_dir_ + "/REPORT/ventorix-lista.fr3");
    ASSERT_TRUE(load.report) << load.error;
    EXPECT_EQ(load.report->path, real);
}

TEST_F(FrTemplateFiles, NewTemplateListsTheFieldsAndReadsBack) {
    const std::vector<std::string> fields = {"SIFRA_", "NAZIV_", "KOL_"};
    const Template t = new_template("FR_DBF", fields);
    ASSERT_EQ(t.pages.size(), 1u);
    const Page& p = t.pages[0];
    EXPECT_FALSE(p.landscape);
    EXPECT_DOUBLE_EQ(p.paper_width, 210);
    EXPECT_DOUBLE_EQ(p.paper_height, 297);
    EXPECT_DOUBLE_EQ(p.left_margin, 10);
    EXPECT_DOUBLE_EQ(p.right_margin, 10);
    EXPECT_DOUBLE_EQ(p.top_margin, 10);
    EXPECT_DOUBLE_EQ(p.bottom_margin, 10);
    std::vector<BandKind> kinds;
    for (const Band& b : p.bands) kinds.push_back(b.kind);
    EXPECT_EQ(kinds, (std::vector<BandKind>{BandKind::report_title, BandKind::page_header, BandKind::master_data,
                                            BandKind::report_summary, BandKind::page_footer}));
    EXPECT_EQ(p.bands[0].objects.at(0).text, "FR_DBF");

    // 210 mm of paper less two margins of 10 leave 190, about 718.11 units, so each of the three
    // columns is about 239.37 wide.
    const double printable = 190 * kUnitsPerMm;
    const Band& heads = p.bands[1];
    const Band& data = p.bands[2];
    EXPECT_EQ(data.dataset, "FR_DBF");
    ASSERT_EQ(heads.objects.size(), fields.size());
    ASSERT_EQ(data.objects.size(), fields.size());
    // Moves along the header row: each column has to start where the one before it ended, so there
    // are neither gaps nor overlaps.
    double right_edge = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Object& h = heads.objects[i];
        const Object& d = data.objects[i];
        EXPECT_EQ(h.text, fields[i]);
        EXPECT_TRUE(h.frame.bottom);
        // Header sizes may be off by rounding, hence 1e-4, and the sum of three columns below gets
        // 1e-3. A data memo has to match its header to 1e-9, as both stand in the same column.
        EXPECT_NEAR(h.width, printable / 3, 1e-4);
        EXPECT_NEAR(h.left, right_edge, 1e-4);
        right_edge = h.left + h.width;
        EXPECT_EQ(d.text, "[FR_DBF.\"" + fields[i] + "\"]");
        EXPECT_NEAR(d.left, h.left, 1e-9);
        EXPECT_NEAR(d.width, h.width, 1e-9);
    }
    EXPECT_NEAR(right_edge, printable, 1e-3);
    const Object& pages = p.bands[4].objects.at(0);
    EXPECT_EQ(pages.text, "[Page#]/[TotalPages#]");
    EXPECT_EQ(pages.halign, HAlign::right);

    // Every element that has a name has its own.
    std::set<std::string> names;
    std::size_t named = 0;
    std::function<void(const XmlNode&)> walk = [&](const XmlNode& n) {
        if (auto name = n.attribute("Name")) {
            EXPECT_FALSE(name->empty());
            names.insert(*name);
            ++named;
        }
        for (const XmlNode& c : n.children) walk(c);
    };
    walk(t.document);
    EXPECT_EQ(names.size(), named);
    EXPECT_GE(named, 13u);  // page, five bands, seven memos

    const std::string path = temp_dir_ + "/novi.fr3";
    std::string error;
    ASSERT_TRUE(save_template(t, path, error)) << error;
    const Load back = load_template(path);
    ASSERT_TRUE(back.report) << back.error;
    EXPECT_EQ(back.report->document, t.document);
    EXPECT_EQ(back.report->pages, t.pages);
    EXPECT_EQ(back.report->variables, t.variables);
}

}  // namespace
