#pragma once
// Leaving an entry or a date field, the same on every Ui: the typed text is
// read (a number field's number, a date that exists), checked by the field's
// `valid`, stored through its setter; then the field's action runs and the
// field shows its value again as its getter gives it. A Ui supplies only how
// it shows a refusal, runs an action and shows the value; the steps, their
// order and what each failure stops live here alone.
#include <string>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/ui.h"

namespace dialogs {

// The Ui's side of leaving a field.
class FieldHost {
public:
    virtual ~FieldHost() = default;
    // The box telling why the text was not taken (the field keeps the focus).
    virtual void tell(const Box& why) = 0;
    // Runs the element's action as the Ui runs actions.
    virtual void act(const Element& e) = 0;
    // Shows the field's value again.
    virtual void show_again(const Element& e) = 0;
};

enum class Left {
    Refused,      // the reading or the field's check said no: nothing stored, the focus stays
    CheckFailed,  // the check threw (the error policy told it): as refused
    NotStored,    // the setter failed: no action, the field shows what it holds
    Stored,       // stored, the action ran
};
inline bool refused(Left l) { return l == Left::Refused || l == Left::CheckFailed; }

// What an entry keeps of a text typed into it: what its mask takes (a memo
// everything).
std::string typed_into(const Element& e, const std::string& typed);

// Leaves an entry (or memo) holding `typed`. A protected entry's text and a
// memo's are taken as they are; a number field's is read as a number.
Left leave_entry(const Element& e, const std::string& typed, FieldHost& host);
// Leaves a date field holding `typed` (dd.mm.yyyy, blanks for no date).
Left leave_date(const Element& e, const std::string& typed, FieldHost& host);

}  // namespace dialogs
