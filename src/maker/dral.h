#pragma once
// The maker's interface library: the pictures of the OK, Exit and Help buttons,
// the two button pointers, the push-button style object and a one-line entry.
#include <optional>
#include <string>

#include "platform/dialogs/dialog.h"

namespace dral {

dialogs::Picture BMP_OK();
dialogs::Picture BMP_ESC();
dialogs::Picture BMP_HLP();
// The pointer over action buttons, and the pointer over other buttons.
dialogs::Pointer ACUR();
dialogs::Pointer OCUR();
// The push-button style object; callers set its background colour.
dialogs::ButtonStyle BUTTONXP__OCONFIG2();
// One-line entry as wide as the initial value, under the prompt (and the second
// text below it); the text entered, nothing when the user cancels. The mode is
// the caller's and changes nothing.
std::optional<std::string> UPIS2017(const std::string& initial, const std::string& prompt,
                                    const std::string& second = {}, int mode = 2);

}  // namespace dral
