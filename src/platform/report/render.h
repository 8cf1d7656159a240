#pragma once
// Painting a laid-out text report on a printer or a PDF file. Text goes out as
// text (the PDF carries the characters, not pictures of them).
#include <QPagedPaintDevice>
#include <string>

#include "platform/report/layout.h"

namespace report {

// Paints every page of the layout on a device whose page layout is the
// layout's page (the caller sets it; painting uses the device's own
// resolution). False when the device cannot be painted on.
bool paint(const Layout& layout, QPagedPaintDevice& device);

// Writes the layout as a PDF file at path, replacing any file there; title is
// the document title the PDF carries. False when the file cannot be written.
bool write_pdf(const Layout& layout, const std::string& path, const std::string& title);

}  // namespace report
