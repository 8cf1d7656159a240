#pragma once
// A whole XML document held as a tree, so that a report template can be read,
// changed in a few attributes and written back with everything it holds that
// this program does not understand (datasets, scripts, other objects) kept.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace report {

struct XmlNode {
    std::string name;                                             // element name
    std::vector<std::pair<std::string, std::string>> attributes;  // in file order, values decoded (UTF-8)
    std::vector<XmlNode> children;                                // child elements in order
    std::string text;                                             // character data directly inside (trimmed of layout blanks)

    // The attribute's value; nullopt when absent. Names compare exactly.
    std::optional<std::string> attribute(const std::string& key) const;
    // The attribute's value, or fallback when absent.
    std::string attribute_or(const std::string& key, const std::string& fallback) const;
    // Sets (adds at the end, or replaces in place) an attribute.
    void set_attribute(const std::string& key, const std::string& value);
    // Removes an attribute; false when it was not there.
    bool remove_attribute(const std::string& key);

    bool operator==(const XmlNode&) const = default;
};

struct XmlParse {
    std::optional<XmlNode> root;  // nullopt on error
    std::string error;            // what is wrong and where (line, column)
};

// Reads an XML document (UTF-8, or another encoding its declaration names that
// Qt can decode). Comments and processing instructions are dropped.
XmlParse parse_xml(const std::string& bytes);

// Writes the tree as a UTF-8 XML document with a declaration; attribute values
// and text escaped so that parse_xml gives the same tree back (line breaks in
// attribute values included). Text of blanks only counts as layout and is not
// written; control characters XML cannot hold (other than TAB, LF, CR) are left out.
std::string write_xml(const XmlNode& root);

}  // namespace report
