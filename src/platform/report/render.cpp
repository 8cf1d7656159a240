#include "platform/report/render.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "platform/text/text.h"

namespace report {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The footer of a numbered page: the title at the left, "page/pages" at the right.
std::string footer_line(const Layout& layout, std::size_t page) {
    const std::string number = std::to_string(page + 1) + "/" + std::to_string(layout.pages.size());
    const std::size_t columns = std::size_t(layout.columns);
    const std::size_t room = columns > number.size() + 1 ? columns - number.size() - 1 : 0;
    // The title gives way to the number; it is no line of the report.
    return text::pad_right(text::trim(layout.title), room) + " " + number;
}

}  // namespace

bool paint(const Layout& layout, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // Layout measures are points; the device counts its own dots.
    const double dots = device.logicalDpiY() / 72.0;
    painter.setFont(layout.font);
    painter.setPen(Qt::black);
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
        if (p > 0 && !device.newPage()) return false;
        const auto& lines = layout.pages[p];
        for (std::size_t row = 0; row < lines.size(); ++row) {
            if (lines[row].empty()) continue;
            const double baseline = (double(row) * layout.line_height + layout.ascent) * dots;
            painter.drawText(QPointF(0, baseline), qs(lines[row]));
        }
        if (layout.style == PageStyle::numbered) {
            const double baseline = (double(layout.rows + 1) * layout.line_height + layout.ascent) * dots;
            painter.drawText(QPointF(0, baseline), qs(footer_line(layout, p)));
        }
    }
    return painter.end();
}

bool write_pdf(const Layout& layout, const std::string& path, const std::string& title) {
    // A failed export leaves the former file, never half a PDF.
    QSaveFile file(qs(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    bool ok = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(qs(title));
        writer.setCreator(QStringLiteral("MORVEL"));
        ok = writer.setPageLayout(layout.page) && paint(layout, writer);
    }
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace report
