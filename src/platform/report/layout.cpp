#include "platform/report/layout.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <algorithm>
#include <cmath>

#include "platform/report/fonts.h"
#include "platform/text/text.h"

namespace report {
namespace {

// Font measures per point of type size.
struct Metrics {
    double advance = 0.6;
    double line_spacing = 1.2;
    double ascent = 0.9;
};

// Measured at 100 pt on a 72 dpi image, where a pixel is a point: large enough
// that rounding is negligible, and free of any screen's resolution.
Metrics measure(const QFont& font) {
    constexpr double kSize = 100;
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(qRound(72 / 0.0254));
    probe.setDotsPerMeterY(qRound(72 / 0.0254));
    QFont big(font);
    big.setPointSizeF(kSize);
    const QFontMetricsF fm(big, &probe);
    const double scale = kSize * probe.logicalDpiY() / 72.0;
    Metrics m;
    // A face without measures keeps the defaults rather than dividing by zero.
    if (const double v = fm.horizontalAdvance(QLatin1Char('M')) / scale; v > 0) m.advance = v;
    if (const double v = fm.lineSpacing() / scale; v > 0) m.line_spacing = v;
    if (const double v = fm.ascent() / scale; v > 0) m.ascent = v;
    return m;
}

int columns_for(const QPageLayout& page, double char_width) {
    const double width = page.paintRect(QPageLayout::Point).width();
    // The small allowance keeps a size fitted to exactly n characters at n.
    return std::max(1, int(std::floor(width / char_width + 1e-6)));
}

// Footer rows of a numbered page: one blank row, then the footer line.
constexpr int kFooterRows = 2;

}  // namespace

QPageLayout default_page(QPageLayout::Orientation orientation) {
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

QFont report_font(const std::string& font_name) {
    const FontSpec wanted = parse_font(font_name);
    QFont font(QString::fromStdString(fallback_face(wanted.face)));
    font.setStyleHint(QFont::Monospace);
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Unhinted outlines keep advances proportional to the size, so the
    // measured columns hold at every size and resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    return font;
}

Layout lay_out(const std::vector<TextSection>& text, const LayoutRequest& request) {
    return lay_out(text, request, default_page(request.orientation));
}

Layout lay_out(const std::vector<TextSection>& text, const LayoutRequest& request, const QPageLayout& page) {
    Layout out;
    out.style = request.style;
    out.title = request.title;
    out.page = page;

    // Trailing blanks never force a smaller type or a continued line.
    std::vector<std::vector<std::pair<std::string, int>>> lines(text.size());
    std::size_t widest = 0;
    for (std::size_t s = 0; s < text.size(); ++s) {
        for (const TextLine& line : text[s]) {
            lines[s].emplace_back(text::trim_right(line.text), line.number);
            widest = std::max(widest, text::length(lines[s].back().first));
        }
    }

    QFont font = report_font(request.font_name);
    const Metrics m = measure(font);
    double size = request.font_size > 0 ? std::min(request.font_size, kMaximumFontSize) : 10;  // NaN too gives 10
    const auto fits = [&](double at) { return widest <= std::size_t(columns_for(out.page, m.advance * at)); };
    if (!fits(size) && request.fit == Fit::landscape && out.page.orientation() == QPageLayout::Portrait) {
        out.page.setOrientation(QPageLayout::Landscape);
        out.turned = true;
    }
    if (!fits(size)) {
        const double width = out.page.paintRect(QPageLayout::Point).width();
        const double fitted = std::floor(width / (m.advance * double(widest)) * 100) / 100;
        // Never larger than asked, never below the legible minimum.
        size = std::max(fitted, std::min(size, kMinimumFontSize));
    }

    font.setPointSizeF(size);
    out.font = font;
    out.font_size = size;
    out.char_width = m.advance * size;
    out.line_height = m.line_spacing * size;
    out.ascent = m.ascent * size;
    out.columns = columns_for(out.page, out.char_width);
    const double height = out.page.paintRect(QPageLayout::Point).height();
    const int footer = out.style == PageStyle::numbered ? kFooterRows : 0;
    out.rows = std::max(1, int(std::floor(height / out.line_height + 1e-6)) - footer);

    const auto columns = std::size_t(out.columns);
    for (const auto& section : lines) {
        out.pages.emplace_back();
        for (const auto& [line, number] : section) {
            const std::size_t length = text::length(line);
            if (length > columns) out.continued_lines.push_back(number);
            std::size_t from = 0;
            do {
                if (int(out.pages.back().size()) == out.rows) out.pages.emplace_back();
                out.pages.back().push_back(text::mid(line, from, columns));
                from += columns;
            } while (from < length);
        }
    }
    return out;
}

}  // namespace report
