#include "platform/report/xml_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using report::parse_xml;
using report::write_xml;
using report::XmlNode;

// A template-like document with things a reader tends to lose: comments and
// processing instructions, entities, line breaks and quotes in attributes,
// elements nobody here knows, text, other letters than ASCII.
const char* const kSample = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<!-- made by hand -->
<TfrxReport Version="1" ScriptText.Text="begin&#13;&#10;  x := 1;&#13;&#10;end." Note="a &amp; b &lt; c &gt; d" Quote="&#34;FR_DBF&#34;.&quot;X&quot;" Tab="a&#9;b" Folded="one
two">
  <Datasets>
    <item DataSetName="FR_DBF"/>
  </Datasets>
  <?designer something="kept out"?>
  <TfrxReportPage Name="Page1" Zeta="1" Alpha="2" Mid="3">
    <TfrxMemoView Name="Memo1" Text="Šifra: [FR_DBF.&#34;SIFRA_&#34;] đčćž"/>
    <Unknown.Thing a:b="ns" xmlns:a="urn:x"><![CDATA[raw <text>]]></Unknown.Thing>
  </TfrxReportPage>
  <Script>line one &amp; two
line three</Script>
</TfrxReport>
)";

TEST(XmlTree, ParsesAttributesInOrderWithEntitiesDecoded) {
    const auto parsed = parse_xml(kSample);
    ASSERT_TRUE(parsed.root) << parsed.error;
    const XmlNode& root = *parsed.root;
    EXPECT_EQ(root.name, "TfrxReport");
    EXPECT_EQ(root.attribute_or("ScriptText.Text", ""), "begin\r\n  x := 1;\r\nend.");
    EXPECT_EQ(root.attribute_or("Note", ""), "a & b < c > d");
    EXPECT_EQ(root.attribute_or("Quote", ""), "\"FR_DBF\".\"X\"");
    EXPECT_EQ(root.attribute_or("Tab", ""), "a\tb");
    EXPECT_EQ(root.attribute_or("Folded", ""), "one two");  // a raw line break in a value is a blank
    EXPECT_EQ(root.text, "");                               // layout only

    // Comment and processing instruction dropped: three elements remain.
    ASSERT_EQ(root.children.size(), 3u);
    const XmlNode& page = root.children[1];
    ASSERT_EQ(page.attributes.size(), 4u);
    EXPECT_EQ(page.attributes[1].first, "Zeta");
    EXPECT_EQ(page.attributes[2].first, "Alpha");
    EXPECT_EQ(page.children[0].attribute_or("Text", ""), "Šifra: [FR_DBF.\"SIFRA_\"] đčćž");
    const XmlNode& unknown = page.children[1];
    EXPECT_EQ(unknown.name, "Unknown.Thing");
    EXPECT_EQ(unknown.attribute_or("a:b", ""), "ns");
    EXPECT_EQ(unknown.attribute_or("xmlns:a", ""), "urn:x");
    EXPECT_EQ(unknown.text, "raw <text>");
    EXPECT_EQ(root.children[2].text, "line one & two\nline three");
}

TEST(XmlTree, WriteThenParseGivesTheSameTree) {
    const auto first = parse_xml(kSample);
    ASSERT_TRUE(first.root) << first.error;
    const std::string written = write_xml(*first.root);
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"", 0), 0u);
    const auto second = parse_xml(written);
    ASSERT_TRUE(second.root) << second.error << "\n" << written;
    EXPECT_EQ(*second.root, *first.root);
    EXPECT_EQ(write_xml(*second.root), written);  // stable from the first write on
}

TEST(XmlTree, ValuesMadeInMemorySurviveAWrite) {
    XmlNode root;
    root.name = "R";
    root.set_attribute("Breaks", "a\r\nb\nc\rd");
    root.set_attribute("Blanks", "  lead\ttab  trail  ");
    root.set_attribute("Marks", "<&>\"'");
    root.set_attribute("Empty", "");
    XmlNode mixed;
    mixed.name = "M";
    mixed.text = "  text\r\nwith ]]> and <b> & CR  ";
    XmlNode inner;
    inner.name = "I";
    mixed.children.push_back(inner);
    root.children.push_back(mixed);
    XmlNode leaf;
    leaf.name = "L";
    leaf.text = "x";
    root.children.push_back(leaf);

    const std::string written = write_xml(root);
    const auto back = parse_xml(written);
    ASSERT_TRUE(back.root) << back.error << "\n" << written;
    EXPECT_EQ(*back.root, root) << written;
}

TEST(XmlTree, WhatXmlCannotHoldIsMadeSafe) {
    XmlNode root;
    root.name = "R";
    root.set_attribute("Control", std::string("a\x01" "b\x1f" "c"));
    root.set_attribute("Broken", std::string("x\xff" "y"));
    root.text = " \n ";  // blanks only: layout
    const auto back = parse_xml(write_xml(root));
    ASSERT_TRUE(back.root) << back.error;
    EXPECT_EQ(back.root->attribute_or("Control", ""), "abc");
    EXPECT_EQ(back.root->attribute_or("Broken", ""), "x\xEF\xBF\xBDy");
    EXPECT_EQ(back.root->text, "");
}

TEST(XmlTree, DeclaredEncodingIsDecoded) {
    const auto parsed = parse_xml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"caf\xE9\"/>");
    ASSERT_TRUE(parsed.root) << parsed.error;
    EXPECT_EQ(parsed.root->attribute_or("b", ""), "caf\xC3\xA9");
}

TEST(XmlTree, BadDocumentsSayWhere) {
    struct Case {
        const char* xml;
        const char* where;
    };
    const Case cases[] = {
        {"<a>\n<b>\n</a>", "red 3"},
        {"<a x=\"1\">", "red 1"},
        {"", "red 1"},
        {"<a/><b/>", "red 1"},
        {"<a>\n  &nbsp;</a>", "red 2"},
        {"<a x=\"1\" x=\"2\"/>", "red 1"},
        {"<!-- nothing -->", "red 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const auto parsed = parse_xml(c.xml);
        EXPECT_FALSE(parsed.root);
        EXPECT_NE(parsed.error.find(c.where), std::string::npos) << parsed.error;
        EXPECT_NE(parsed.error.find("kolona"), std::string::npos) << parsed.error;
    }
}

TEST(XmlTree, AttributeHelpers) {
    XmlNode n;
    n.set_attribute("A", "1");
    n.set_attribute("B", "2");
    n.set_attribute("A", "3");  // replaced in place
    ASSERT_EQ(n.attributes.size(), 2u);
    EXPECT_EQ(n.attributes[0], std::make_pair(std::string("A"), std::string("3")));
    EXPECT_EQ(n.attribute("B"), "2");
    EXPECT_FALSE(n.attribute("b"));  // names compare exactly
    EXPECT_EQ(n.attribute_or("C", "none"), "none");
    EXPECT_TRUE(n.remove_attribute("A"));
    EXPECT_FALSE(n.remove_attribute("A"));
    EXPECT_EQ(n.attributes.size(), 1u);
}

}  // namespace
