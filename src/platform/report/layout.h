#pragma once
// Laying the lines of a text report out on pages in a fixed-pitch font.
// Lines are never cut: a report wider than the page is fitted (smaller type,
// or the page turned, as the caller asks), and a line still too wide at the
// smallest legible size continues on the next line and is listed in
// Layout::continued_lines so that the caller can say so.
#include <QFont>
#include <QPageLayout>
#include <string>
#include <vector>

#include "platform/report/report_text.h"

namespace report {

// What to do when the widest line does not fit the page at the asked size.
enum class Fit {
    scale,      // keep the page, make the type smaller
    landscape,  // turn a portrait page first, then make the type smaller if still needed
};

// Page furniture of the layout a template selects.
enum class PageStyle {
    plain,     // the text alone (no template given)
    numbered,  // a footer on every page: the title and "page/pages"
};

struct LayoutRequest {
    std::string font_name = "Consolas";  // as the callers name it; fonts.h maps it to an installed face
    double font_size = 10;               // points
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    Fit fit = Fit::scale;
    PageStyle style = PageStyle::plain;
    std::string title;  // printed in the footer of a numbered page
};

// Smallest type the fitting goes down to before lines continue on the next line.
inline constexpr double kMinimumFontSize = 5.0;
// Larger sizes asked for are taken as this one.
inline constexpr double kMaximumFontSize = 144.0;

// The default page: A4, 10 mm margins.
QPageLayout default_page(QPageLayout::Orientation orientation);

struct Layout {
    QPageLayout page;     // size, orientation and margins the pages are laid out for
    QFont font;           // the face used, at font_size
    double font_size = 0;      // points, after fitting
    double char_width = 0;     // points per character
    double line_height = 0;    // points per line
    double ascent = 0;         // points from a line's top to its baseline
    int columns = 0;           // characters that fit on one line
    int rows = 0;              // text lines per page (footer excluded)
    PageStyle style = PageStyle::plain;
    std::string title;                           // footer title (numbered style)
    std::vector<std::vector<std::string>> pages;  // the lines of each page
    bool turned = false;                  // the page was turned to landscape to fit
    std::vector<int> continued_lines;     // file line numbers that did not fit and continue
};

// The face used for a font name: fonts.h's fallback, or the system's fixed-pitch
// face when that is not fixed-pitch (columns must stay aligned). Needs a
// QGuiApplication.
QFont report_font(const std::string& font_name);

// Lays the sections out on `page` (its orientation is taken from the request
// only when the page is not given). Needs a QGuiApplication.
Layout lay_out(const std::vector<TextSection>& text, const LayoutRequest& request);
Layout lay_out(const std::vector<TextSection>& text, const LayoutRequest& request, const QPageLayout& page);

}  // namespace report
