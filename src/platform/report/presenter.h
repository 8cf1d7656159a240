#pragma once
// Where a laid-out text report goes: the print preview, the printer, the
// report's message boxes. The default presenter shows Qt's windows; tests and
// the dialog pack's test Ui put their own in place to record the calls.
#include <QPagedPaintDevice>
#include <string>
#include <vector>

#include "platform/report/layout.h"
#include "platform/report/report_text.h"
#include "platform/report/scoped_replacement.h"

namespace report {

// A text report ready to be shown: its text, the request it was laid out for
// and the layout, which a presenter may lay out again for another page (the
// user may change the page in the preview).
struct Document {
    std::string source_file;        // the text report file
    std::string template_name;      // file name of the template that selected the layout; empty: none
    std::string title;              // window and document title
    bool english = false;           // language of the windows' own texts
    std::vector<TextSection> text;  // the file's lines
    LayoutRequest request;
    Layout layout;
};

enum class PrintResult { printed, cancelled, failed };

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows the document in a print preview, from which the user prints or
    // saves a PDF; returns when the preview is closed.
    virtual void preview(const Document& document) = 0;
    // Prints the document on a printer the user confirms in the print dialog.
    virtual PrintResult print(const Document& document) = 0;
    // A message of the report engine; returns when the user has read it.
    virtual void message(const std::string& text, const std::string& caption) = 0;
};

// The presenter in use: the one set last, else the Qt windows.
Presenter& presenter();

// Puts a presenter in place (nullptr: the Qt windows again). The caller keeps
// it alive while it is set.
void set_presenter(Presenter* presenter);

// Sets a presenter for the life of a scope and puts the former one back.
class ScopedPresenter : public ScopedReplacement<Presenter> {
public:
    explicit ScopedPresenter(Presenter& replacement);
};

// Paints the document on a printer: as laid out when the printer's page is the
// layout's page, laid out again for the printer's page otherwise.
bool paint_on(const Document& document, QPagedPaintDevice& device);

}  // namespace report
