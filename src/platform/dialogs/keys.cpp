/*
 * Translates between the packed numbers that stand for keys, the names shown for them, and the
 * marks written in captions. decode_key peels the modifiers off a code, and key_name builds its
 * text from the parts that leaves. parse_caption walks a caption once, character by character,
 * collecting lines and the accelerator, and caption_text joins those lines again. Nothing is kept
 * between calls.
 */
#include "platform/dialogs/keys.h"

#include "platform/text/codepage.h"
#include "platform/text/text.h"

namespace dialogs {

KeyCode decode_key(int key) {
    KeyCode k;
    // The largest offset goes first, because a Ctrl code also exceeds the smaller thresholds.
    // 589937 less 524288 is 65649, below the Alt offset; less 65536 it is 113, the code of F2.
    if (key >= kCtrlModifier) {
        k.ctrl = true;
        key -= kCtrlModifier;
    }
    if (key >= kAltModifier) {
        k.alt = true;
        key -= kAltModifier;
    }
    if (key >= kSpecialKey) {
        k.special = true;
        key -= kSpecialKey;
    }
    k.code = key;
    return k;
}

std::string key_name(int key) {
    const KeyCode k = decode_key(key);
    std::string name;
    // The special flag must be looked at before the code, since the two ranges overlap: 46 is
    // Delete as a virtual key but "." as a character.
    if (k.special) {
        // Covers 24 function keys in a row, so code 0x7B gives "F12".
        if (k.code >= vk::F1 && k.code < vk::F1 + 24) {
            name = "F" + std::to_string(k.code - vk::F1 + 1);
        } else {
            switch (k.code) {
                case vk::Tab: name = "Tab"; break;
                case vk::Return: name = "Enter"; break;
                case vk::Escape: name = "Esc"; break;
                case vk::PageUp: name = "PgUp"; break;
                case vk::PageDown: name = "PgDn"; break;
                case vk::End: name = "End"; break;
                case vk::Home: name = "Home"; break;
                case vk::Left: name = "Left"; break;
                case vk::Up: name = "Up"; break;
                case vk::Right: name = "Right"; break;
                case vk::Down: name = "Down"; break;
                case vk::Insert: name = "Ins"; break;
                case vk::Delete: name = "Del"; break;
                default:
                    // Letters and digits have virtual-key codes equal to their character.
                    if ((k.code >= '0' && k.code <= '9') || (k.code >= 'A' && k.code <= 'Z')) {
                        name = std::string(1, char(k.code));
                    } else {
                        name = "VK" + std::to_string(k.code);
                    }
            }
        }
    } else if (k.code == kEsc) {
        name = "Esc";
    } else if (k.code == 13) {
        name = "Enter";
    } else {
        text::append_utf8(name, char32_t(k.code));
    }
    // Alt is put on first and Ctrl in front of it, so both together read "Ctrl+Alt+" and the name.
    if (k.alt) name = "Alt+" + name;
    return k.ctrl ? "Ctrl+" + name : name;
}

Caption parse_caption(const std::string& caption) {
    Caption c;
    std::string line;
    bool mark_next = false;
    std::size_t pos = 0;
    while (pos < caption.size()) {
        const char32_t cp = text::next_codepoint(caption, pos);
        if (cp == U';') {
            c.lines.push_back(line);
            line.clear();
            // A "~" just before ";" is dropped and does not carry over to the next line.
            mark_next = false;
            continue;
        }
        // A second "~" directly after the first does not get in here, so it is kept as text.
        if (cp == U'~' && !mark_next) {
            mark_next = true;
            continue;
        }
        // The first marked letter becomes the accelerator; later marks vanish from the text
        // without effect.
        if (mark_next && !c.accelerator) {
            std::string one;
            text::append_utf8(one, cp);
            const std::string up = text::upper(one);
            std::size_t p = 0;
            c.accelerator = text::next_codepoint(up, p);
            c.accel_line = int(c.lines.size());
            c.accel_pos = int(text::length(line));
        }
        mark_next = false;
        text::append_utf8(line, cp);
    }
    // The last line has no ";" after it. An empty caption therefore still gives one empty line.
    c.lines.push_back(line);
    return c;
}

std::string caption_text(const std::string& caption, const std::string& separator) {
    const Caption c = parse_caption(caption);
    std::string out;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        if (i) out += separator;
        out += c.lines[i];
    }
    return out;
}

bool is_escape(int key) { return key == kEsc || key == special_key(vk::Escape); }

}  // namespace dialogs
