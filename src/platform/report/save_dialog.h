#pragma once
// The file dialog in which the previews save what they show: in the
// program's language, proposing a name made from the document's title.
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

}  // namespace report
