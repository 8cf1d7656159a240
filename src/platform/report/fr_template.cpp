#include "platform/report/fr_template.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/os/files.h"
#include "platform/text/codepage.h"
#include "platform/text/decimal.h"
#include "platform/text/text.h"

namespace report::fr {
namespace {

// Texts a user may see when a template cannot be used.
constexpr const char* kNotTemplate = "Nije šablon izveštaja";
constexpr const char* kCannotRead = "Šablon se ne može pročitati: ";
constexpr const char* kBadXml = "Šablon nije ispravan XML: ";
constexpr const char* kCannotWrite = "Šablon se ne može upisati: ";

constexpr std::int64_t kNoColour = 536870911;  // 0x1FFFFFFF

// The bytes of a template as UTF-8, or why they cannot be read: templates are
// UTF-8 or Windows-1250, and a file declaring another encoding would be saved
// back as UTF-8 under a declaration the next read would no longer accept.
std::optional<std::string> template_utf8(std::string bytes, std::string& why) {
    const bool utf8_mark = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    const std::string_view body = std::string_view(bytes).substr(utf8_mark ? 3 : 0);
    if (body.substr(0, 4).find('\0') != std::string_view::npos || body.rfind("\xFF\xFE", 0) == 0 ||
        body.rfind("\xFE\xFF", 0) == 0) {
        why = "UTF-16";
        return std::nullopt;
    }
    if (body.rfind("<?xml", 0) != 0) return bytes;  // no declaration: UTF-8
    const std::size_t end = body.find("?>");
    const std::string_view declaration = body.substr(0, end);
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return bytes;
    std::size_t q = declaration.find_first_of("\"'", at);
    if (q == std::string_view::npos) return bytes;  // the parser reports the broken declaration
    const std::size_t close = declaration.find(declaration[q], q + 1);
    if (close == std::string_view::npos) return bytes;
    const std::string name = text::lower(text::trim(std::string(declaration.substr(q + 1, close - q - 1))));
    if (name == "utf-8" || name == "utf8") return bytes;
    if (name == "windows-1250" || name == "cp1250" || name == "x-cp1250") {
        // Decoded here rather than by the XML reader, whose code pages depend on how Qt was built.
        if (utf8_mark) bytes.erase(0, 3);
        bytes.replace(q + 1, close - q - 1, "utf-8");
        return text::from_cp1250(bytes);
    }
    why = std::string(declaration.substr(q + 1, close - q - 1));
    return std::nullopt;
}

// Some writers use the decimal comma of their locale.
std::optional<double> to_number(const std::string& raw) { return text::decimal_number(raw, true); }

std::optional<std::int64_t> to_integer(const std::string& raw) {
    const std::string s = text::trim(raw);
    std::int64_t v = 0;
    const char* first = s.data();
    int base = 10;
    if (!s.empty() && s.front() == '$') {  // Pascal hexadecimal
        ++first;
        base = 16;
    }
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v, base);
    if (ec != std::errc() || end != s.data() + s.size() || first == s.data() + s.size()) return std::nullopt;
    return v;
}

double number_attr(const XmlNode& n, const char* key, double fallback) {
    const auto v = n.attribute(key);
    if (!v) return fallback;
    return to_number(*v).value_or(fallback);
}

bool bool_attr(const XmlNode& n, const char* key, bool fallback) {
    const auto v = n.attribute(key);
    if (!v) return fallback;
    const std::string s = text::trim(*v);
    if (text::iequals(s, "True") || s == "1") return true;
    if (text::iequals(s, "False") || s == "0") return false;
    return fallback;
}

// Lengths written the way templates hold them: '.' and at most five decimals.
std::string format_number(double v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
    if (ec != std::errc()) return "0";
    std::string s(buf, end);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

std::string strip_quotes(const std::string& raw) {
    std::string s = text::trim(raw);
    while (!s.empty() && (s.front() == '"' || s.front() == '\'')) s.erase(0, 1);
    while (!s.empty() && (s.back() == '"' || s.back() == '\'')) s.pop_back();
    return s;
}

Rgb colour_or_black(const XmlNode& n, const char* key) {
    const auto v = n.attribute(key);
    if (!v) return {};
    return colour_from_template(*v).value_or(Rgb{});
}

ObjectKind object_kind(const std::string& type) {
    if (type == "TfrxMemoView" || type == "TfrxSysMemoView") return ObjectKind::memo;
    if (type == "TfrxLineView") return ObjectKind::line;
    if (type == "TfrxShapeView") return ObjectKind::shape;
    if (type == "TfrxBarCodeView") return ObjectKind::barcode;
    if (type == "TfrxPictureView") return ObjectKind::picture;
    return ObjectKind::other;
}

struct BandName {
    const char* type;
    BandKind kind;
};

// Bands this program lays out, and the other band types a template may hold,
// which are kept in the model as `other` so the designer can show them.
constexpr BandName kBands[] = {
    {"TfrxReportTitle", BandKind::report_title},   {"TfrxPageHeader", BandKind::page_header},
    {"TfrxColumnHeader", BandKind::column_header}, {"TfrxMasterData", BandKind::master_data},
    {"TfrxDetailData", BandKind::detail_data},     {"TfrxSubdetailData", BandKind::detail_data},
    {"TfrxGroupHeader", BandKind::group_header},   {"TfrxGroupFooter", BandKind::group_footer},
    {"TfrxFooter", BandKind::footer},              {"TfrxHeader", BandKind::header},
    {"TfrxReportSummary", BandKind::report_summary}, {"TfrxPageFooter", BandKind::page_footer},
    {"TfrxChild", BandKind::child},                {"TfrxColumnFooter", BandKind::other},
    {"TfrxOverlay", BandKind::other},              {"TfrxDataBand4", BandKind::other},
    {"TfrxDataBand5", BandKind::other},            {"TfrxDataBand6", BandKind::other},
    {"TfrxNullBand", BandKind::other},
};

std::optional<BandKind> band_kind(const std::string& type) {
    for (const BandName& b : kBands)
        if (type == b.type) return b.kind;
    return std::nullopt;
}

Font read_font(const XmlNode& n) {
    Font f;
    if (auto name = n.attribute("Font.Name"); name && !text::is_blank(*name)) f.name = *name;
    // Heights are pixels at 96 per inch; negative ones are the character
    // height, positive ones are taken the same way.
    if (auto h = n.attribute("Font.Height")) {
        // Sizes are whole points, as the writers of the format keep them
        // (-13 pixels is a 10-point font).
        if (auto px = to_number(*h); px && *px != 0) f.size = std::max(1.0, std::round(std::fabs(*px) * 72.0 / 96.0));
    }
    if (auto st = n.attribute("Font.Style")) {
        const std::int64_t bits = to_integer(*st).value_or(0);
        f.bold = (bits & 1) != 0;
        f.italic = (bits & 2) != 0;
        f.underline = (bits & 4) != 0;
    }
    f.colour = colour_or_black(n, "Font.Color");
    return f;
}

// Frame.Typ is a bit set; older writers spell it as a list of names.
void read_frame_sides(Frame& fr, const std::string& raw) {
    if (auto bits = to_integer(raw)) {
        fr.left = (*bits & 1) != 0;
        fr.right = (*bits & 2) != 0;
        fr.top = (*bits & 4) != 0;
        fr.bottom = (*bits & 8) != 0;
        return;
    }
    const std::string up = text::upper(raw);
    fr.left = up.find("FTLEFT") != std::string::npos;
    fr.right = up.find("FTRIGHT") != std::string::npos;
    fr.top = up.find("FTTOP") != std::string::npos;
    fr.bottom = up.find("FTBOTTOM") != std::string::npos;
}

// A memo's text: the Text attribute, or the Unicode forms some writers use
// instead (Memo.UTF8W as it is; Memo.UTF8 holds UTF-8 bytes one per
// character). A memo bound to a field with no text of its own shows the field.
std::string memo_text(const XmlNode& n) {
    if (auto t = n.attribute("Text")) return *t;
    if (auto t = n.attribute("Memo.UTF8W")) return *t;
    if (auto t = n.attribute("Memo.UTF8")) {
        const QString chars = QString::fromStdString(*t);
        QByteArray bytes;
        bool narrow = true;
        for (const QChar c : chars) {
            if (c.unicode() > 0xFF) narrow = false;
            bytes.append(char(c.unicode() & 0xFF));
        }
        if (narrow && QString::fromUtf8(bytes).toUtf8() == bytes) return bytes.toStdString();
        return *t;
    }
    const std::string field = n.attribute_or("DataField", "");
    if (field.empty()) return {};
    std::string dataset = n.attribute_or("DataSetName", n.attribute_or("DataSet", ""));
    dataset.erase(std::remove(dataset.begin(), dataset.end(), '"'), dataset.end());
    return dataset.empty() ? std::string{} : "[" + dataset + ".\"" + field + "\"]";
}

Object read_object(const XmlNode& n, std::vector<int> path) {
    Object o;
    o.type = n.name;
    o.kind = object_kind(n.name);
    o.name = n.attribute_or("Name", "");
    o.left = number_attr(n, "Left", 0);
    o.top = number_attr(n, "Top", 0);
    o.width = number_attr(n, "Width", 0);
    o.height = number_attr(n, "Height", 0);
    o.text = memo_text(n);
    o.expression = n.attribute_or("Expression", "");
    o.barcode_type = n.attribute_or("BarType", "");
    o.font = read_font(n);

    const std::string ha = n.attribute_or("HAlign", "");
    if (ha == "haCenter") o.halign = HAlign::center;
    else if (ha == "haRight") o.halign = HAlign::right;
    else if (ha == "haBlock") o.halign = HAlign::block;
    const std::string va = n.attribute_or("VAlign", "");
    if (va == "vaCenter") o.valign = VAlign::center;
    else if (va == "vaBottom") o.valign = VAlign::bottom;

    if (auto typ = n.attribute("Frame.Typ")) read_frame_sides(o.frame, *typ);
    o.frame.width = number_attr(n, "Frame.Width", 1);
    o.frame.colour = colour_or_black(n, "Frame.Color");

    if (auto fill = n.attribute("Fill.BackColor"))
        o.fill = colour_from_template(*fill);
    else if (auto col = n.attribute("Color"))
        o.fill = colour_from_template(*col);

    const std::string kind = n.attribute_or("DisplayFormat.Kind", "");
    if (kind == "fkNumeric") o.format.kind = DisplayFormat::Kind::numeric;
    else if (kind == "fkDateTime") o.format.kind = DisplayFormat::Kind::date;
    o.format.format = n.attribute_or("DisplayFormat.FormatStr", "");
    o.format.decimal_separator = n.attribute_or("DisplayFormat.DecimalSeparator", o.format.decimal_separator);

    o.word_wrap = bool_attr(n, "WordWrap", true);
    const std::string sm = n.attribute_or("StretchMode", "");
    o.stretch = sm == "smMaxHeight" || sm == "smActualHeight";
    o.allow_expressions = bool_attr(n, "AllowExpressions", true);
    o.visible = bool_attr(n, "Visible", true);
    o.diagonal = bool_attr(n, "Diagonal", false);
    o.shift = text::trim(n.attribute_or("ShiftMode", "")) != "smDontShift";
    o.path = std::move(path);
    return o;
}

Band read_band(const XmlNode& n, BandKind kind, const std::vector<int>& path) {
    Band b;
    b.kind = kind;
    b.type = n.name;
    b.name = n.attribute_or("Name", "");
    b.top = number_attr(n, "Top", 0);
    b.height = number_attr(n, "Height", 0);
    if (auto ds = n.attribute("DataSetName"); ds && !text::is_blank(*ds))
        b.dataset = strip_quotes(*ds);
    else if (auto d = n.attribute("DataSet"))
        b.dataset = strip_quotes(*d);
    b.condition = n.attribute_or("Condition", "");
    b.child = n.attribute_or("Child", "");
    b.stretched = bool_attr(n, "Stretched", false);
    b.start_new_page = bool_attr(n, "StartNewPage", false);
    b.keep_together = bool_attr(n, "KeepTogether", false);
    b.reprint_on_new_page = bool_attr(n, "ReprintOnNewPage", false);
    b.print_on_first_page = bool_attr(n, "PrintOnFirstPage", true);
    b.print_on_last_page = bool_attr(n, "PrintOnLastPage", true);
    if (auto rc = n.attribute("RowCount")) {
        const std::int64_t v = to_integer(*rc).value_or(0);
        b.row_count = v < 0 ? 0 : static_cast<int>(std::min<std::int64_t>(v, 1'000'000'000));
    }
    b.path = path;
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        const XmlNode& c = n.children[i];
        if (c.name.rfind("Tfrx", 0) != 0) continue;  // sub-lists of the band, not objects
        std::vector<int> p = path;
        p.push_back(static_cast<int>(i));
        b.objects.push_back(read_object(c, std::move(p)));
    }
    return b;
}

Page read_page(const XmlNode& n, const std::vector<int>& path) {
    Page pg;
    pg.name = n.attribute_or("Name", "");
    double w = number_attr(n, "PaperWidth", 210);
    double h = number_attr(n, "PaperHeight", 297);
    pg.landscape = n.attribute_or("Orientation", "") == "poLandscape";
    // The model holds the printed size: a landscape page given as portrait paper turns.
    if (pg.landscape && w < h) std::swap(w, h);
    pg.paper_width = w;
    pg.paper_height = h;
    pg.left_margin = number_attr(n, "LeftMargin", pg.left_margin);
    pg.right_margin = number_attr(n, "RightMargin", pg.right_margin);
    pg.top_margin = number_attr(n, "TopMargin", pg.top_margin);
    pg.bottom_margin = number_attr(n, "BottomMargin", pg.bottom_margin);
    pg.path = path;
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        const auto kind = band_kind(n.children[i].name);
        if (!kind) continue;  // objects placed on the page itself are not laid out
        std::vector<int> p = path;
        p.push_back(static_cast<int>(i));
        pg.bands.push_back(read_band(n.children[i], *kind, p));
    }
    return pg;
}

void read_model(Template& t) {
    t.pages.clear();
    t.variables.clear();
    const XmlNode& root = t.document;
    for (std::size_t i = 0; i < root.children.size(); ++i) {
        const XmlNode& c = root.children[i];
        if (c.name == "TfrxReportPage") {
            t.pages.push_back(read_page(c, {static_cast<int>(i)}));
        } else if (c.name == "Variables") {
            for (const XmlNode& item : c.children) {
                if (item.name != "item") continue;
                auto name = item.attribute("Name");
                if (!name || name->empty()) continue;
                t.variables.push_back({*name, item.attribute_or("Value", "")});
            }
        }
    }
}

XmlNode* node_at(XmlNode& root, const std::vector<int>& path) {
    XmlNode* n = &root;
    for (const int i : path) {
        if (i < 0 || static_cast<std::size_t>(i) >= n->children.size()) return nullptr;
        n = &n->children[static_cast<std::size_t>(i)];
    }
    return n;
}

void collect_names(const XmlNode& n, std::set<std::string>& names) {
    if (auto name = n.attribute("Name")) names.insert(*name);
    for (const XmlNode& c : n.children) collect_names(c, names);
}

std::string font_height(double size) {
    const long px = std::lround(std::fabs(size) * 96.0 / 72.0);
    return std::to_string(-std::max(1L, px));
}

void write_font(XmlNode& n, const Font& f) {
    n.set_attribute("Font.Color", colour_to_template(f.colour));
    n.set_attribute("Font.Height", font_height(f.size));
    n.set_attribute("Font.Name", f.name);
    n.set_attribute("Font.Style", std::to_string((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0)));
    // The object now carries a font of its own, not its band's.
    n.set_attribute("ParentFont", "False");
}

const char* halign_name(HAlign a) {
    switch (a) {
        case HAlign::center: return "haCenter";
        case HAlign::right: return "haRight";
        case HAlign::block: return "haBlock";
        case HAlign::left: break;
    }
    return "haLeft";
}

const char* valign_name(VAlign a) {
    switch (a) {
        case VAlign::center: return "vaCenter";
        case VAlign::bottom: return "vaBottom";
        case VAlign::top: break;
    }
    return "vaTop";
}

int frame_bits(const Frame& f) {
    return (f.left ? 1 : 0) | (f.right ? 2 : 0) | (f.top ? 4 : 0) | (f.bottom ? 8 : 0);
}

XmlNode element(const std::string& name, std::vector<std::pair<std::string, std::string>> attributes) {
    XmlNode n;
    n.name = name;
    n.attributes = std::move(attributes);
    return n;
}

XmlNode band_element(const std::string& type, const std::string& name, double top, double height, double width) {
    return element(type, {{"Name", name},
                          {"Height", format_number(height)},
                          {"Left", "0"},
                          {"Top", format_number(top)},
                          {"Width", format_number(width)}});
}

XmlNode memo_element(const std::string& name, double left, double top, double width, double height,
                     const std::string& text) {
    return element("TfrxMemoView", {{"Name", name},
                                    {"Left", format_number(left)},
                                    {"Top", format_number(top)},
                                    {"Width", format_number(width)},
                                    {"Height", format_number(height)},
                                    {"Text", text}});
}

}  // namespace

std::optional<Rgb> colour_from_template(const std::string& value) {
    const auto v = to_integer(value);
    if (!v || *v == kNoColour) return std::nullopt;
    if (*v < 0) {
        // Windows system colours (0xFF0000nn): the few templates use, as on a default desktop.
        switch (static_cast<std::uint32_t>(*v) & 0xFFu) {
            case 5: return Rgb{255, 255, 255};  // window
            case 8: return Rgb{0, 0, 0};        // window text
            case 15: return Rgb{240, 240, 240}; // button face
            default: return std::nullopt;
        }
    }
    const auto bgr = static_cast<std::uint32_t>(*v & 0xFFFFFF);
    return Rgb{static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
               static_cast<std::uint8_t>((bgr >> 16) & 0xFF)};
}

std::string colour_to_template(const std::optional<Rgb>& colour) {
    if (!colour) return std::to_string(kNoColour);
    const std::uint32_t v = static_cast<std::uint32_t>(colour->r) | (static_cast<std::uint32_t>(colour->g) << 8) |
                            (static_cast<std::uint32_t>(colour->b) << 16);
    return std::to_string(v);
}

Load read_template(XmlNode document, const std::string& path) {
    Load load;
    if (document.name != "TfrxReport") {
        load.error = path.empty() ? std::string(kNotTemplate) : std::string(kNotTemplate) + ": " + path;
        return load;
    }
    Template t;
    t.path = path;
    t.document = std::move(document);
    read_model(t);
    load.report = std::move(t);
    return load;
}

Load load_template(const std::string& path) {
    const auto found = os::find_file(path);
    std::error_code ec;
    std::optional<std::string> bytes;
    if (found && !std::filesystem::is_directory(*found, ec)) bytes = os::read_file(*found);
    if (!bytes) {
        Load load;
        load.error = kCannotRead + path;
        return load;
    }
    std::string encoding;
    const auto utf8 = template_utf8(std::move(*bytes), encoding);
    if (!utf8) {
        Load load;
        load.error = kCannotRead + *found + " (kodni raspored " + encoding + ")";
        return load;
    }
    XmlParse parsed = parse_xml(*utf8);
    if (!parsed.root) {
        Load load;
        load.error = kBadXml + *found + " (" + parsed.error + ")";
        return load;
    }
    return read_template(std::move(*parsed.root), *found);
}

bool save_template(const Template& report, const std::string& path, std::string& error) {
    if (!os::write_file_atomic(path, write_xml(report.document))) {
        error = kCannotWrite + path;
        return false;
    }
    error.clear();
    return true;
}

void set_object_geometry(Template& report, const std::vector<int>& path, double left, double top, double width,
                         double height) {
    XmlNode* n = node_at(report.document, path);
    if (!n || path.empty()) return;
    n->set_attribute("Left", format_number(left));
    n->set_attribute("Top", format_number(top));
    n->set_attribute("Width", format_number(width));
    n->set_attribute("Height", format_number(height));
    read_model(report);
}

void set_object_text(Template& report, const std::vector<int>& path, const std::string& text) {
    XmlNode* n = node_at(report.document, path);
    if (!n || path.empty()) return;
    // One spelling of the text from now on, so that no older one hides it.
    n->remove_attribute("Memo.UTF8W");
    n->remove_attribute("Memo.UTF8");
    n->set_attribute("Text", text);
    read_model(report);
}

void set_object_font(Template& report, const std::vector<int>& path, const Font& font) {
    XmlNode* n = node_at(report.document, path);
    if (!n || path.empty()) return;
    write_font(*n, font);
    read_model(report);
}

void set_object_alignment(Template& report, const std::vector<int>& path, HAlign halign, VAlign valign) {
    XmlNode* n = node_at(report.document, path);
    if (!n || path.empty()) return;
    n->set_attribute("HAlign", halign_name(halign));
    n->set_attribute("VAlign", valign_name(valign));
    read_model(report);
}

void set_object_frame(Template& report, const std::vector<int>& path, const Frame& frame) {
    XmlNode* n = node_at(report.document, path);
    if (!n || path.empty()) return;
    n->set_attribute("Frame.Color", colour_to_template(frame.colour));
    n->set_attribute("Frame.Typ", std::to_string(frame_bits(frame)));
    n->set_attribute("Frame.Width", format_number(frame.width));
    read_model(report);
}

void set_band_height(Template& report, const std::vector<int>& path, double height) {
    XmlNode* n = node_at(report.document, path);
    if (!n || path.empty()) return;
    n->set_attribute("Height", format_number(height));
    read_model(report);
}

std::vector<int> add_memo(Template& report, const std::vector<int>& band_path, const std::string& text, double left,
                          double top, double width, double height) {
    XmlNode* band = node_at(report.document, band_path);
    if (!band || band_path.empty()) return {};
    std::set<std::string> names;
    collect_names(report.document, names);
    int number = 1;
    while (names.count("Memo" + std::to_string(number))) ++number;
    band->children.push_back(memo_element("Memo" + std::to_string(number), left, top, width, height, text));
    std::vector<int> path = band_path;
    path.push_back(static_cast<int>(band->children.size() - 1));
    read_model(report);
    return path;
}

bool remove_element(Template& report, const std::vector<int>& path) {
    if (path.empty()) return false;
    XmlNode* parent = node_at(report.document, std::vector<int>(path.begin(), path.end() - 1));
    const int last = path.back();
    if (!parent || last < 0 || static_cast<std::size_t>(last) >= parent->children.size()) return false;
    parent->children.erase(parent->children.begin() + last);
    read_model(report);
    return true;
}

Template new_template(const std::string& dataset, const std::vector<std::string>& fields) {
    constexpr double kMargin = 10;  // mm
    const double printable = (210 - 2 * kMargin) * kUnitsPerMm;
    int memo = 0;
    auto next_memo = [&memo] { return "Memo" + std::to_string(++memo); };

    XmlNode root = element("TfrxReport", {});
    if (!dataset.empty()) {
        XmlNode datasets = element("Datasets", {});
        datasets.children.push_back(element("item", {{"DataSet", dataset}, {"DataSetName", dataset}}));
        root.children.push_back(std::move(datasets));
    }

    XmlNode page = element("TfrxReportPage", {{"Name", "Page1"},
                                              {"PaperWidth", "210"},
                                              {"PaperHeight", "297"},
                                              {"PaperSize", "9"},
                                              {"LeftMargin", format_number(kMargin)},
                                              {"RightMargin", format_number(kMargin)},
                                              {"TopMargin", format_number(kMargin)},
                                              {"BottomMargin", format_number(kMargin)}});

    XmlNode title = band_element("TfrxReportTitle", "ReportTitle1", 16, 34, printable);
    XmlNode title_memo = memo_element(next_memo(), 0, 4, printable, 26, dataset);
    write_font(title_memo, Font{"Arial", 14, true, false, false, {}});
    title_memo.set_attribute("HAlign", halign_name(HAlign::center));
    title_memo.set_attribute("VAlign", valign_name(VAlign::center));
    title.children.push_back(std::move(title_memo));
    page.children.push_back(std::move(title));

    const double column = fields.empty() ? printable : printable / static_cast<double>(fields.size());
    XmlNode header = band_element("TfrxPageHeader", "PageHeader1", 72, 22, printable);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        XmlNode m = memo_element(next_memo(), column * static_cast<double>(i), 0, column, 22, fields[i]);
        m.set_attribute("Font.Style", "1");
        m.set_attribute("Frame.Typ", std::to_string(frame_bits(Frame{false, false, false, true, 1, {}})));
        m.set_attribute("VAlign", valign_name(VAlign::center));
        header.children.push_back(std::move(m));
    }
    page.children.push_back(std::move(header));

    XmlNode data = band_element("TfrxMasterData", "MasterData1", 116, 20, printable);
    if (!dataset.empty()) data.set_attribute("DataSetName", dataset);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string expr = dataset.empty() ? "[" + fields[i] + "]" : "[" + dataset + ".\"" + fields[i] + "\"]";
        XmlNode m = memo_element(next_memo(), column * static_cast<double>(i), 0, column, 20, expr);
        m.set_attribute("StretchMode", "smMaxHeight");
        data.children.push_back(std::move(m));
    }
    if (!fields.empty()) data.set_attribute("Stretched", "True");
    page.children.push_back(std::move(data));

    // Empty, as a place for totals.
    page.children.push_back(band_element("TfrxReportSummary", "ReportSummary1", 158, 22, printable));

    XmlNode footer = band_element("TfrxPageFooter", "PageFooter1", 202, 22, printable);
    XmlNode pages = memo_element(next_memo(), 0, 2, printable, 18, "[Page#]/[TotalPages#]");
    pages.set_attribute("HAlign", halign_name(HAlign::right));
    footer.children.push_back(std::move(pages));
    page.children.push_back(std::move(footer));

    root.children.push_back(std::move(page));

    Template t;
    t.document = std::move(root);
    read_model(t);
    return t;
}

}  // namespace report::fr
