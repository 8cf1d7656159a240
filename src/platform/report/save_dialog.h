#pragma once
// What the previews share: the file dialog in which they save what they
// show (in the program's language, proposing a name made from the
// document's title) and their size on the screen.
#include <QString>

#include <string>

class QWidget;

namespace report {

// A file name from a document's title ("NARUDŽBENICA C01-0001" gives
// "NARUDŽBENICA_C01-0001"): letters, digits, "-" and "_" kept, every other
// run of characters one "_"; fallback when nothing is left.
QString file_stem(const std::string& title, const QString& fallback);

// Asks where to save: the folder of the user's documents and stem plus
// extension proposed, the dialog's texts Serbian or English. Empty when the
// user cancels.
QString ask_save_path(QWidget* parent, const QString& caption, const QString& stem, const QString& extension,
                      const QString& filter, bool english);

// Sizes a preview to most of the screen and centres it: Qt's own size shows
// the page at a third of its size, too small to read.
void fit_preview_to_screen(QWidget& preview);

}  // namespace report
