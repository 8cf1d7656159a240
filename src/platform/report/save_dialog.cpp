/*
 * Proposes a file name from a document title and asks the user for the path in a Qt dialog
 * labelled in the chosen language. Nothing is written here; the caller gets a path, or an empty
 * string on cancel.
 */
#include "platform/report/save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace report {

QString file_stem(const std::string& title, const QString& fallback) {
    QString out;
    // A pending gap is written only before the next kept character, so none appears at either end:
    // "(A) / 12." gives "A_12".
    bool gap = false;
    for (const QChar c : QString::fromStdString(title).trimmed()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) {
            if (gap && !out.isEmpty()) out += QLatin1Char('_');
            out += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return out.isEmpty() ? fallback : out;
}

QString ask_save_path(QWidget* parent, const QString& caption, const QString& stem, const QString& extension,
                      const QString& filter, bool english) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt's own dialog, so that its texts are the program's and not the desktop's.
    QFileDialog d(parent, caption, QDir(folder).filePath(stem + extension), filter);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // Drops the dot, ".pdf" to "pdf"; the dialog adds this suffix to a name typed without one.
    d.setDefaultSuffix(extension.mid(1));
    d.setLabelText(QFileDialog::LookIn, english ? QStringLiteral("Look in:") : QStringLiteral("Fascikla:"));
    d.setLabelText(QFileDialog::FileName, english ? QStringLiteral("File name:") : QStringLiteral("Ime fajla:"));
    d.setLabelText(QFileDialog::FileType, english ? QStringLiteral("Files of type:") : QStringLiteral("Vrsta fajla:"));
    d.setLabelText(QFileDialog::Accept, english ? QStringLiteral("Save") : QStringLiteral("Sačuvaj"));
    d.setLabelText(QFileDialog::Reject, english ? QStringLiteral("Cancel") : QStringLiteral("Odustani"));
    // Accepted alone is not enough, since front() needs a non-empty list.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().front();
}

}  // namespace report
