#pragma once
// Where a prepared report goes: painted on a printer or in the preview, written
// as a PDF or as a spreadsheet. A presenter seam lets tests record the preview
// and the print instead of opening Qt's windows.
#include <QFont>
#include <QPagedPaintDevice>
#include <string>

#include "platform/report/fr_engine.h"
#include "platform/report/scoped_replacement.h"

class QPainter;

namespace report::fr {

// The Qt font for a template's font: the face through the table of stand-in
// faces (fonts.h), the size in points, unhinted so that text wraps alike on the
// screen, the printer and in a PDF.
QFont item_font(const Font& font);

// The height (mm) a text item needs to show all of text at the given width
// (mm), its gaps included. Needs a QGuiApplication.
double text_block_height(const std::string& text, const Font& font, double width, bool word_wrap);

// Paints one prepared page with the painter, which is set up on a device of
// that page's size; dots per mm from the device.
void paint_page(const PreparedPage& page, QPainter& painter, double dots_per_mm);

// Paints every page on the device (a printer or a PDF writer), starting a new
// device page for each; false when the device cannot be painted on.
bool paint(const PreparedReport& report, QPagedPaintDevice& device);

// Writes the report as a PDF file at path (replacing it); text goes out as
// text. False when the file cannot be written.
bool write_pdf(const PreparedReport& report, const std::string& path);

// Writes the report as an Excel workbook (.xlsx), replacing the file only when
// the new one is whole: one worksheet row per printed band instance (per
// distinct top of its texts, when they stand one above the other), one column
// per distinct left edge of the report's text items. Texts that read as
// numbers the Serbian way ("1.234,50") are written as numbers, dates written
// dd.mm.yyyy as dates in that format, barcode digits as text. False when the
// file cannot be written.
bool write_spreadsheet(const PreparedReport& report, const std::string& path);

enum class PrintOutcome { printed, cancelled, failed };

struct PreviewOptions {
    bool english = false;     // language of the window's own texts
    bool can_print = true;    // the tool bar offers printing
    bool can_export = true;   // the tool bar offers saving as PDF and as a spreadsheet
};

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows the report in the preview; returns when it is closed.
    virtual void preview(const PreparedReport& report, const PreviewOptions& options) = 0;
    // Prints; with show_dialog the print dialog is shown first (a cancel
    // prints nothing), else the default printer is used.
    virtual PrintOutcome print(const PreparedReport& report, bool show_dialog, bool english) = 0;
};

// The presenter in use: the one set last, else the Qt windows.
Presenter& presenter();
void set_presenter(Presenter* replacement);  // nullptr: the Qt windows again

class ScopedPresenter : public ScopedReplacement<Presenter> {
public:
    explicit ScopedPresenter(Presenter& replacement);
};

}  // namespace report::fr
