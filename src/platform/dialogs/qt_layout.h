#pragma once
// Sizes and texts of the Qt widgets as their elements' pictures and captions
// ask for them. Qt only.
#include <QFont>
#include <QString>

#include <map>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"

class QLineEdit;
class QWidget;

namespace dialogs {

// A static text's caption for a label: ";" and CR LF break the lines.
QString label_text(const std::string& caption);

// Characters an entry field must show whole: its picture's template; where
// its place gives no width, also its width's or (with neither) its value's,
// at least four.
int entry_chars(const Element& e, const std::string& value);

// Pixels an entry field needs to show that many characters in its font.
int entry_width(const QWidget& field, int chars);
// Pixels a date field needs for "dd.mm.yyyy" and its calendar button.
int date_width(const QWidget& field);

// An element of a frame or toolbar kept off the panel's right and bottom
// border: it is made narrower or lower where it would reach it.
void keep_inside_panel(const QWidget& panel, PixelRect& r);

// What an entry field shows of its value: a number in a number picture as the
// picture gives it, without the picture's leading blanks when the field is
// right-aligned (the alignment places it).
QString entry_text(const Element& e, const std::string& value);
// True when the field aligns its text to the right: a number picture, or an
// element that asks for it.
bool entry_right_aligned(const Element& e);

}  // namespace dialogs

class QDialog;
class QDialogButtonBox;
class QMessageBox;

namespace dialogs {

// Standard buttons named in the Ui's language (Da/Ne, U redu, Odustani, Zatvori).
void name_standard_buttons(QMessageBox& box);
void name_standard_buttons(QDialogButtonBox& buttons);
// Pixels a window needs for its title in the title bar, with the bar's own
// buttons beside it.
int title_width(const QString& title);
// The box or dialog made at least as wide as its title and no line of its
// text wrapped.
void fit_box_to_title(QMessageBox& box);
void fit_to_title(QDialog& dialog);

}  // namespace dialogs

class QTableView;

namespace dialogs {

// Columns as wide as their width in characters, their heading and the texts of
// the first rows ask, whichever is widest, each measured in the font it is
// drawn in.
void size_columns(QTableView& view, const Element& browse, int first_column);
// The headings of the columns whose heading is wider than their cells (or,
// for a column that yields width, than the characters it keeps), their widest
// lines parted at a blank until the section needs no more than its cells, as
// far as the words allow and the header grows by more_lines at most (past
// the tallest heading's lines); by section, only those made narrower.
std::map<int, QString> broken_headings(const QTableView& view, const Element& browse, int first_column, int more_lines);
// The columns that yield width made narrower, in their order, until excess
// pixels are given up, each down to the characters it keeps in its font (and
// the ellipsis that ends a cut text) and never
// below its heading; the sections narrowed.
std::vector<int> yield_width(QTableView& view, const Element& browse, int first_column, int excess);

}  // namespace dialogs
