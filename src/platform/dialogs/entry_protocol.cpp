/*
 * Takes typed text to a stored value in one pass: the mask readers judge it, guarded() shields the
 * check and the setter, and the host does what the user sees. A refusal returns before show_again,
 * so the typed text is not replaced here. Once storing has been tried, the field is refreshed
 * whether it worked or not.
 */
#include "platform/dialogs/entry_protocol.h"

#include "platform/dialogs/guard.h"
#include "platform/dialogs/mask.h"

namespace dialogs {

std::string typed_into(const Element& e, const std::string& typed) {
    return e.kind == Kind::Memo ? typed : apply_mask(e.mask, e.width_chars, typed, e.holds_text);
}

Left leave_entry(const Element& e, const std::string& typed, FieldHost& host) {
    const EntryReading reading =
        e.read_only || e.kind == Kind::Memo ? EntryReading{typed, std::nullopt} : read_number_entry(e.mask, typed);
    if (reading.refusal) {
        host.tell(*reading.refusal);
        return Left::Refused;
    }
    bool accepted = true;
    // guarded() has already reported a check that threw, so no box is told here. Without a check
    // the text counts as accepted.
    if (e.valid && !guarded([&] { accepted = e.valid(reading.text); })) return Left::CheckFailed;
    if (!accepted) return Left::Refused;
    const bool stored = !e.set_text || guarded([&] { e.set_text(reading.text); });
    // The action runs before show_again, so a value it changes is the one shown.
    if (stored && e.action) host.act(e);
    host.show_again(e);
    return stored ? Left::Stored : Left::NotStored;
}

Left leave_date(const Element& e, const std::string& typed, FieldHost& host) {
    const DateReading reading = read_date_entry(typed);
    if (reading.refusal) {
        host.tell(*reading.refusal);
        return Left::Refused;
    }
    const bool stored = !e.set_date || guarded([&] { e.set_date(reading.date); });
    if (stored && e.action) host.act(e);
    host.show_again(e);
    return stored ? Left::Stored : Left::NotStored;
}

}  // namespace dialogs
