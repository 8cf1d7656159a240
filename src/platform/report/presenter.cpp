/*
 * Sends a laid-out report to Qt's preview, printer and message windows unless another presenter
 * has been put in the shared pointer. Callers get the current one from presenter(); in the Qt one,
 * both preview and print load the layout's page into a QPrinter and end in paint_on. That function
 * compares the device's page with the layout's page and either paints the finished layout or makes
 * a new one. The pointer is changed by set_presenter and by ScopedPresenter.
 */
#include "platform/report/presenter.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>

#include "platform/report/render.h"
#include "platform/report/preview_size.h"
#include "platform/report/save_dialog.h"

namespace report {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

const char* tr2(bool english, const char* serbian, const char* english_text) { return english ? english_text : serbian; }

// Offers the document's PDF from the preview's own tool bar.
void add_save_pdf(QPrintPreviewDialog& dialog, const Document& document) {
    // When no tool bar is found the preview still opens, just without this action.
    auto* bar = dialog.findChild<QToolBar*>();
    if (!bar) return;
    const QString caption = QString::fromUtf8(tr2(document.english, "Sačuvaj PDF", "Save PDF"));
    QAction* save = bar->addAction(caption);
    // The lambda holds the document by reference, which works because preview() stays in exec()
    // while its caller's document is alive; the dialog as context object ends the connection with
    // it.
    QObject::connect(save, &QAction::triggered, &dialog, [&dialog, &document, caption] {
        // The document's title names it (its kind and number), not its temporary file.
        const QString stem = file_stem(document.title, QFileInfo(qs(document.source_file)).completeBaseName());
        const QString path =
            ask_save_path(&dialog, caption, stem, QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"), document.english);
        if (path.isEmpty()) return;
        if (!write_pdf(document.layout, path.toStdString(), document.title)) {
            QMessageBox::warning(&dialog, caption,
                                 QString::fromUtf8(tr2(document.english, "PDF se ne može upisati: ",
                                                       "The PDF cannot be written: ")) +
                                     path);
        }
    });
}

class QtPresenter final : public Presenter {
public:
    void preview(const Document& document) override {
        QPrinter printer(QPrinter::HighResolution);
        // Set before the dialog is built, so that an unchanged page passes the comparison in
        // paint_on and the finished layout is painted as it is.
        printer.setPageLayout(document.layout.page);
        printer.setDocName(qs(document.title));
        QPrintPreviewDialog dialog(&printer);
        dialog.setWindowTitle(qs(document.title));
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&document](QPrinter* target) { paint_on(document, *target); });
        add_save_pdf(dialog, document);
        fit_preview_to_screen(dialog);
        dialog.exec();
    }

    PrintResult print(const Document& document) override {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(document.layout.page);
        printer.setDocName(qs(document.title));
        QPrintDialog dialog(&printer);
        dialog.setWindowTitle(qs(document.title));
        if (dialog.exec() != QDialog::Accepted) return PrintResult::cancelled;
        return paint_on(document, printer) ? PrintResult::printed : PrintResult::failed;
    }

    void message(const std::string& text, const std::string& caption) override {
        QMessageBox box(QMessageBox::Warning, qs(caption), qs(text), QMessageBox::Ok);
        box.exec();
    }
};

Presenter* g_presenter = nullptr;  // nullptr: the Qt windows

}  // namespace

Presenter& presenter() {
    static QtPresenter qt;
    return g_presenter ? *g_presenter : qt;
}

void set_presenter(Presenter* replacement) { g_presenter = replacement; }

// Binds to g_presenter itself, so nested scopes must end in reverse order for the former presenter
// to come back.
ScopedPresenter::ScopedPresenter(Presenter& replacement) : ScopedReplacement(g_presenter, replacement) {}

bool paint_on(const Document& document, QPagedPaintDevice& device) {
    if (device.pageLayout().isEquivalentTo(document.layout.page)) return paint(document.layout, device);
    // The user chose another page: keep it as chosen and fit the type to it.
    LayoutRequest again = document.request;
    // The request is a copy because the document is const; its own fit is overridden for this
    // painting only.
    again.fit = Fit::scale;
    return paint(lay_out(document.text, again, device.pageLayout()), device);
}

}  // namespace report
