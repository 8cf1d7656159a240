#pragma once
// Report templates (.FR3): an XML file of pages, bands and the objects on them.
// This is the part of the format the program lays out; everything else in the
// file is kept as it is when the designer saves it.
//
// Lengths in a template are in template units: pixels at 96 per inch
// (1 mm = 96 / 25.4 units); paper sizes and margins are in millimetres.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/xml_tree.h"

namespace report::fr {

inline constexpr double kUnitsPerMm = 96.0 / 25.4;

// A colour as RGB; templates store Windows colours (decimal 0x00BBGGRR), and
// 536870911 (0x1FFFFFFF) means none.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
std::optional<Rgb> colour_from_template(const std::string& value);  // nullopt: none or not a number
std::string colour_to_template(const std::optional<Rgb>& colour);

struct Font {
    std::string name = "Arial";
    double size = 10;  // points (templates store Font.Height = -size * 96 / 72, whole pixels)
    bool bold = false, italic = false, underline = false;
    Rgb colour;
    bool operator==(const Font&) const = default;
};

enum class HAlign { left, center, right, block };
enum class VAlign { top, center, bottom };

struct Frame {
    bool left = false, right = false, top = false, bottom = false;  // Frame.Typ bits 1, 2, 4, 8
    double width = 1;                                               // units
    Rgb colour;
    bool operator==(const Frame&) const = default;
};

// How a memo shows a value: numbers ("%2.2n" two decimals with thousands
// separators, "%g", "%d", "%2.2f") or dates ("dd.mm.yyyy").
struct DisplayFormat {
    enum class Kind { text, numeric, date } kind = Kind::text;
    std::string format;  // DisplayFormat.FormatStr
    std::string decimal_separator = ",";
    bool operator==(const DisplayFormat&) const = default;
};

enum class ObjectKind { memo, line, shape, barcode, picture, other };

struct Object {
    ObjectKind kind = ObjectKind::other;
    std::string type;  // the element name (TfrxMemoView, TfrxLineView, ...)
    std::string name;
    double left = 0, top = 0, width = 0, height = 0;  // units, relative to the band
    std::string text;                                 // memo text: literal text with [expressions]; barcode: its text
    std::string expression;                           // barcode: the expression giving its text ("<BCOD>")
    std::string barcode_type;                         // barcode: "bcCodeEAN13", "bcCode128", ...
    Font font;
    HAlign halign = HAlign::left;
    VAlign valign = VAlign::top;
    Frame frame;
    std::optional<Rgb> fill;   // background; nullopt: transparent
    DisplayFormat format;
    bool word_wrap = true;
    bool stretch = false;      // memo grows downwards to show all its text (StretchMode smMaxHeight/smActualHeight)
    bool allow_expressions = true;
    bool visible = true;
    bool diagonal = false;     // line: drawn from top-left to bottom-right instead of along the frame
    bool shift = true;         // moves down with a stretching object above it (ShiftMode other than smDontShift)
    std::vector<int> path;     // where its element lies in the template's tree (child indexes from the root)
    bool operator==(const Object&) const = default;
};

enum class BandKind {
    report_title,    // once, at the top of the first page
    page_header,     // at the top of every page (below the title on the first)
    column_header,   // below the page header on every page
    master_data,     // once per record of its dataset
    detail_data,     // treated as master data of its own dataset
    group_header,    // before each run of records with the same condition value
    group_footer,    // after each such run
    footer,          // after the last record of the master data (TfrxFooter)
    header,          // before the first record of the master data (TfrxHeader)
    report_summary,  // once, after everything else
    page_footer,     // at the bottom of every page
    child,           // printed right after the band that names it as its child
    other,           // kept in the file, not laid out
};

struct Band {
    BandKind kind = BandKind::other;
    std::string type;  // element name (TfrxMasterData, ...)
    std::string name;
    double top = 0, height = 0;  // units; top only orders bands in the designer
    std::string dataset;         // master/detail data: the dataset's name (DataSetName)
    std::string condition;       // group header: the expression whose change starts a group
    std::string child;           // name of the child band printed after this one; empty: none
    bool stretched = false;      // grows to its tallest stretching memo
    bool start_new_page = false;
    bool keep_together = false;
    bool reprint_on_new_page = false;  // header/group header: printed again when its data go on to a new page
    bool print_on_first_page = true;  // page header/footer
    bool print_on_last_page = true;   // page footer
    int row_count = 0;           // master data without a dataset: printed this many times
    std::vector<Object> objects;
    std::vector<int> path;
    bool operator==(const Band&) const = default;
};

struct Page {
    std::string name;
    // mm, as printed: a landscape page whose file gives portrait paper is turned.
    double paper_width = 210, paper_height = 297;
    bool landscape = false;
    double left_margin = 10, right_margin = 10, top_margin = 10, bottom_margin = 10;  // mm
    std::vector<Band> bands;  // in file order
    std::vector<int> path;
    bool operator==(const Page&) const = default;
};

// A report variable of the template (its Variables list); the value is an
// expression, usually a named value of the program.
struct Variable {
    std::string name;
    std::string value;
    bool operator==(const Variable&) const = default;
};

struct Template {
    std::string path;            // file it was read from; empty: made in memory
    XmlNode document;            // the whole file; the model below is read from it
    std::vector<Page> pages;     // report pages in file order (dialog pages are not laid out)
    std::vector<Variable> variables;
};

struct Load {
    std::optional<Template> report;  // nullopt: the error says why
    std::string error;
};

// Reads the model out of a parsed document (the document is kept in the result).
Load read_template(XmlNode document, const std::string& path = {});
// Reads a template file.
Load load_template(const std::string& path);

// A new template with one A4 page and the usual bands for a list over a
// dataset (title, page header, master data with the given fields, summary,
// page footer), for the designer's "new report".
Template new_template(const std::string& dataset, const std::vector<std::string>& fields);

// Writes the document back (atomically, replacing the file); false with a
// reason when it cannot be written.
bool save_template(const Template& report, const std::string& path, std::string& error);

// Changes one object or band of the document (the element at path) and reads
// the model again; the designer edits through these so that the file keeps
// everything else. A path naming no element changes nothing. set_object_font
// writes the height as whole pixels, so the size read back is the nearest those give.
void set_object_geometry(Template& report, const std::vector<int>& path, double left, double top, double width,
                         double height);
void set_object_text(Template& report, const std::vector<int>& path, const std::string& text);
void set_object_font(Template& report, const std::vector<int>& path, const Font& font);
void set_object_alignment(Template& report, const std::vector<int>& path, HAlign halign, VAlign valign);
void set_object_frame(Template& report, const std::vector<int>& path, const Frame& frame);
void set_band_height(Template& report, const std::vector<int>& path, double height);
// Adds a memo (named "Memo" and the lowest free number, default font) to the
// band at band_path; returns the new object's path, empty when band_path names none.
std::vector<int> add_memo(Template& report, const std::vector<int>& band_path, const std::string& text, double left,
                          double top, double width, double height);
// Removes the element at path (an object); false when the path names none.
bool remove_element(Template& report, const std::vector<int>& path);

}  // namespace report::fr
