#pragma once
// Conversions between the dialog pack's values and Qt's. Qt only.
#include <QColor>
#include <QDate>
#include <QFont>
#include <QKeySequence>
#include <QString>

#include <string>

#include "platform/dialogs/dialog.h"

namespace dialogs {

inline QString qs(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline std::string ss(const QString& s) { return s.toUtf8().toStdString(); }

QColor to_qcolor(const Color& c);
// The font with its installed face (fallback table applied).
QFont to_qfont(const Font& f);
Qt::Alignment to_qt_align(Align a);
Qt::CursorShape to_qt_cursor(Pointer p);
// The key sequence of a key code; empty when the code has none.
QKeySequence to_key_sequence(int key);
QDate to_qdate(Date d);
Date from_qdate(const QDate& d);
// A button caption for Qt: lines joined by "\n", "&" before the marked letter,
// other "&" doubled.
QString button_text(const std::string& caption);
// Static text: CR LF and CR become line breaks.
QString static_text(const std::string& text);

}  // namespace dialogs
