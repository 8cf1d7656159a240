#pragma once
// Preparing a report: a template's bands laid out over the records of its
// datasets into pages of positioned items, ready to be painted, printed or
// exported. Preparing measures text with Qt's fonts, so a QGuiApplication (or
// QApplication) must exist.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/fr_expr.h"
#include "platform/report/fr_template.h"

namespace report::fr {

// A dataset the report reads: its records in the order they are printed.
struct DataSet {
    std::string name;                       // as templates name it ("FR_DBF")
    std::vector<std::string> fields;        // field names, as the table has them
    std::vector<std::vector<Value>> rows;   // one value per field, in field order
};

// One thing drawn on a prepared page. Positions are in millimetres from the
// page's top-left corner.
struct Item {
    enum class Kind { text, rect, line, barcode } kind = Kind::text;
    double x = 0, y = 0, width = 0, height = 0;
    std::string text;               // text: what is shown (lines split on '\n'); barcode: its digits
    Font font;
    HAlign halign = HAlign::left;
    VAlign valign = VAlign::top;
    bool word_wrap = true;
    Frame frame;                    // text and rect: the sides drawn
    std::optional<Rgb> fill;
    std::vector<bool> bars;         // barcode: module pattern, true = dark, left to right
    std::string band;               // name of the band it came from (exports group by band)
    int row = 0;                    // the band instance's sequence on the page (exports' rows)
};

// The blank a text item keeps inside its frame (mm), left and right and above
// and below its text; the layout measures and the painter draws with it.
inline constexpr double kTextGapX = 2 / kUnitsPerMm;
inline constexpr double kTextGapY = 1 / kUnitsPerMm;

struct PreparedPage {
    double width = 210, height = 297;  // mm, as printed (landscape already applied)
    bool landscape = false;
    std::vector<Item> items;
};

struct PreparedReport {
    std::string title;                  // document title (the template's file name)
    std::vector<PreparedPage> pages;
    std::vector<std::string> problems;  // expression errors and the like, each once, for a message
};

struct PrepareOptions {
    DateValue today;
    std::string time_of_day;
};

// Lays the template out. Variables are looked up first among the template's
// own (their values are expressions), then through named_value. Master data
// runs over the dataset it names; a dataset that is not given prints nothing
// and is listed in problems. A page footer that stretches keeps the room of
// its tallest instance free on every page of its template page.
PreparedReport prepare(const Template& report, const std::vector<DataSet>& datasets,
                       const std::function<std::optional<Value>(const std::string& name)>& named_value,
                       const PrepareOptions& options);

// The EAN-13 module pattern of a 12- or 13-digit text (the check digit is
// computed when 12 are given, and checked when 13 are); empty when the text is
// not such a number. Other barcode types are drawn as their text.
std::vector<bool> ean13_modules(const std::string& digits, std::string* full_number = nullptr);

// The EAN-13 check digit of the first twelve digits of the text (fewer are
// taken as given).
char ean13_check_digit(std::string_view twelve_digits);

}  // namespace report::fr
