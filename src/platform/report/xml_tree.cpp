#include "platform/report/xml_tree.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>

namespace report {

std::optional<std::string> XmlNode::attribute(const std::string& key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return v;
    return std::nullopt;
}

std::string XmlNode::attribute_or(const std::string& key, const std::string& fallback) const {
    auto v = attribute(key);
    return v ? *v : fallback;
}

void XmlNode::set_attribute(const std::string& key, const std::string& value) {
    for (auto& [k, v] : attributes)
        if (k == key) {
            v = value;
            return;
        }
    attributes.emplace_back(key, value);
}

bool XmlNode::remove_attribute(const std::string& key) {
    auto it = std::find_if(attributes.begin(), attributes.end(), [&](const auto& a) { return a.first == key; });
    if (it == attributes.end()) return false;
    attributes.erase(it);
    return true;
}

namespace {

std::string utf8(QStringView s) { return s.toString().toStdString(); }

bool all_blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Makes the bytes valid UTF-8 (bad sequences become U+FFFD), so the document
// written is always one a reader accepts.
std::string valid_utf8(const std::string& s) {
    const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return s;
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toStdString();
}

// Escapes for a double-quoted attribute value or for character data. Blanks
// other than the space are written as references in attributes, where a reader
// would otherwise fold them into spaces; CR is one in text too, where it would
// be folded into LF. Other control characters cannot be held by XML 1.0 at all
// and are left out.
void escape_into(std::string& out, const std::string& raw, bool in_attribute) {
    for (const char ch : valid_utf8(raw)) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"':
                if (in_attribute)
                    out += "&quot;";
                else
                    out += ch;
                break;
            case '\r': out += "&#13;"; break;
            case '\n':
                if (in_attribute)
                    out += "&#10;";
                else
                    out += ch;
                break;
            case '\t':
                if (in_attribute)
                    out += "&#9;";
                else
                    out += ch;
                break;
            default:
                if (c >= 0x20) out += ch;
                break;
        }
    }
}

void write_node(std::string& out, const XmlNode& node, int depth, bool layout) {
    if (layout) out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += '<';
    out += node.name;
    for (const auto& [k, v] : node.attributes) {
        out += ' ';
        out += k;
        out += "=\"";
        escape_into(out, v, true);
        out += '"';
    }
    const bool has_text = !all_blank(node.text);
    if (node.children.empty() && !has_text) {
        out += "/>";
    } else {
        out += '>';
        // Indenting inside an element that holds text would add to its text.
        const bool child_layout = layout && !has_text;
        if (has_text) escape_into(out, node.text, false);
        for (const XmlNode& c : node.children) {
            if (child_layout) out += '\n';
            write_node(out, c, depth + 1, child_layout);
        }
        if (child_layout) {
            out += '\n';
            out.append(static_cast<std::size_t>(depth) * 2, ' ');
        }
        out += "</";
        out += node.name;
        out += '>';
    }
}

}  // namespace

XmlParse parse_xml(const std::string& bytes) {
    XmlParse result;
    QXmlStreamReader reader(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Names are kept as written, prefixes and xmlns attributes included.
    reader.setNamespaceProcessing(false);

    std::optional<XmlNode> root;
    std::vector<XmlNode> open;  // elements started and not yet ended, innermost last
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            XmlNode node;
            node.name = utf8(reader.qualifiedName());
            const QXmlStreamAttributes attrs = reader.attributes();
            node.attributes.reserve(static_cast<std::size_t>(attrs.size()));
            for (const QXmlStreamAttribute& a : attrs)
                node.attributes.emplace_back(utf8(a.qualifiedName()), utf8(a.value()));
            open.push_back(std::move(node));
        } else if (token == QXmlStreamReader::EndElement) {
            XmlNode done = std::move(open.back());
            open.pop_back();
            if (all_blank(done.text)) done.text.clear();
            if (open.empty())
                root = std::move(done);
            else
                open.back().children.push_back(std::move(done));
        } else if (token == QXmlStreamReader::Characters) {
            if (!open.empty()) open.back().text += utf8(reader.text());
        }
        // Comments, processing instructions, the DTD and the declaration are not kept.
    }
    if (reader.hasError()) {
        result.error = "red " + std::to_string(reader.lineNumber()) + ", kolona " +
                       std::to_string(reader.columnNumber()) + ": " + reader.errorString().toStdString();
        return result;
    }
    if (!root) {
        result.error = "red 1, kolona 1: nema nijednog elementa";
        return result;
    }
    result.root = std::move(root);
    return result;
}

std::string write_xml(const XmlNode& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n";
    write_node(out, root, 0, true);
    out += '\n';
    return out;
}

}  // namespace report
