/*
 * Translates the dialog pack's values into Qt's, and dates back again. The functions hold no state
 * and can be called in any order; text crosses as UTF-8 through qs. A value without a counterpart
 * raises no error but gives an empty or default result, which callers such as the hot key builder
 * test for. Button captions and static texts go separate ways: the first are parsed for their
 * marked letter and have "&" escaped, the second only get their line breaks made uniform.
 */
#include "platform/dialogs/qt_convert.h"

#include "platform/dialogs/keys.h"
#include "platform/text/text.h"

namespace dialogs {

QColor to_qcolor(const Color& c) { return QColor(c.r, c.g, c.b); }

QFont to_qfont(const Font& f) {
    QFont q(qs(f.installed_face()));
    // Qt refuses a point size of zero or less, so such a font gets 10 points.
    q.setPointSizeF(f.size > 0 ? f.size : 10);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    return q;
}

Qt::Alignment to_qt_align(Align a) {
    switch (a) {
        case Align::Left: return Qt::AlignLeft;
        case Align::Center: return Qt::AlignHCenter;
        case Align::Right: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

Qt::CursorShape to_qt_cursor(Pointer p) {
    switch (p) {
        case Pointer::Default:
        case Pointer::Arrow: return Qt::ArrowCursor;
        case Pointer::Hand: return Qt::PointingHandCursor;
        case Pointer::Cross: return Qt::CrossCursor;
        case Pointer::IBeam: return Qt::IBeamCursor;
        case Pointer::Wait: return Qt::WaitCursor;
    }
    return Qt::ArrowCursor;
}

// The decoded code is first mapped to a Qt key, with qt_key left at 0 when nothing matches, and
// the modifiers are added last.
QKeySequence to_key_sequence(int key) {
    if (key <= 0) return {};
    const KeyCode k = decode_key(key);
    int qt_key = 0;
    if (k.special) {
        // Both sides number the function keys without gaps, so the offset carries over: vk::F1 + 2
        // becomes Qt::Key_F3.
        if (k.code >= vk::F1 && k.code < vk::F1 + 24) {
            qt_key = Qt::Key_F1 + (k.code - vk::F1);
        } else {
            switch (k.code) {
                case vk::Tab: qt_key = Qt::Key_Tab; break;
                case vk::Return: qt_key = Qt::Key_Return; break;
                case vk::Escape: qt_key = Qt::Key_Escape; break;
                case vk::PageUp: qt_key = Qt::Key_PageUp; break;
                case vk::PageDown: qt_key = Qt::Key_PageDown; break;
                case vk::End: qt_key = Qt::Key_End; break;
                case vk::Home: qt_key = Qt::Key_Home; break;
                case vk::Left: qt_key = Qt::Key_Left; break;
                case vk::Up: qt_key = Qt::Key_Up; break;
                case vk::Right: qt_key = Qt::Key_Right; break;
                case vk::Down: qt_key = Qt::Key_Down; break;
                case vk::Insert: qt_key = Qt::Key_Insert; break;
                case vk::Delete: qt_key = Qt::Key_Delete; break;
                default:
                    // Qt's codes for digits and capital letters are the characters themselves.
                    if ((k.code >= '0' && k.code <= '9') || (k.code >= 'A' && k.code <= 'Z')) qt_key = k.code;
            }
        }
    } else if (k.code == kEsc) {
        qt_key = Qt::Key_Escape;
    } else if (k.code == 13) {
        qt_key = Qt::Key_Return;
    } else if (k.code == 9) {
        qt_key = Qt::Key_Tab;
    } else if (k.code == 8) {
        qt_key = Qt::Key_Backspace;
    } else if (k.code >= 'a' && k.code <= 'z') {
        // Qt names letter keys by their capitals. Shift is not added, so the codes 's' and 'S'
        // give the same sequence.
        qt_key = k.code - 'a' + 'A';
    } else if (k.code > 32 && k.code < 127) {
        qt_key = k.code;  // Qt's codes of printable ASCII keys are the characters
    }
    if (!qt_key) return {};
    Qt::KeyboardModifiers mods;
    if (k.alt) mods |= Qt::AltModifier;
    if (k.ctrl) mods |= Qt::ControlModifier;
    return QKeySequence(QKeyCombination(mods, Qt::Key(qt_key)));
}

QDate to_qdate(Date d) {
    // An impossible date such as 30 February becomes a null QDate.
    if (!d.ok()) return {};
    return QDate(int(d.year()), int(unsigned(d.month())), int(unsigned(d.day())));
}

Date from_qdate(const QDate& d) {
    if (!d.isValid()) return {};
    return Date{std::chrono::year(d.year()), std::chrono::month(unsigned(d.month())),
                std::chrono::day(unsigned(d.day()))};
}

QString button_text(const std::string& caption) {
    const Caption c = parse_caption(caption);
    QString out;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        if (i) out += QLatin1Char('\n');
        QString line = qs(c.lines[i]);
        // Doubling must come before the mark is inserted, or the mark itself would be doubled and
        // show as a plain "&".
        line.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (c.accelerator && int(i) == c.accel_line) {
            // The mark stands before the character at accel_pos (counted in characters).
            int pos = 0, chars = 0;
            // accel_pos counts the caption's characters, while pos walks the line with its "&"
            // doubled, so a pair counts as one. For "A&B" with B marked at 2, the line is "A&&B",
            // pos goes 0, 1, 3, and the result is "A&&&B".
            while (pos < line.size() && chars < c.accel_pos) {
                if (line[pos] == QLatin1Char('&') && pos + 1 < line.size() && line[pos + 1] == QLatin1Char('&')) {
                    pos += 2;
                } else {
                    // A character outside the basic plane takes two QChars; stepping over both
                    // keeps the mark from splitting it.
                    pos += line[pos].isHighSurrogate() ? 2 : 1;
                }
                ++chars;
            }
            line.insert(pos, QLatin1Char('&'));
        }
        out += line;
    }
    return out;
}

QString static_text(const std::string& t) {
    QString s = qs(t);
    // The pairs go first; otherwise the CR of a CR LF would become a second line break.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

}  // namespace dialogs
