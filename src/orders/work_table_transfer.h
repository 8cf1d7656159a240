#pragma once
// Two sets of routines that move one record between the fields of a table and
// session variables named after them: S__ for a record of the customer-order
// list (26 fields, all but RSD_), T__ for a record of the items (48 fields).
// Variable names are the field's type letter and its name ("cBRJ0_", "nKOLI_",
// "dDAT0_", "lCEK_"). The record routines work on the current record of the
// table they are given (the named ones: of the selected work area); they
// select nothing, lock nothing and commit nothing.
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/xbase/value.h"

namespace xbase {
class WorkArea;
}

namespace orders {

// Variables by name -> value.
using TransferVariables = std::map<std::string, xbase::Value>;
// The variables of both sets while declared.
TransferVariables& transfer_variables();

// The two sets.
enum class TransferSet { List, Item };
// The record routines on a given record and variables; the named routines
// below call them with the selected work area and transfer_variables().
void variables_from_fields(TransferSet set, const xbase::WorkArea& a, TransferVariables& vars);
void fields_from_variables(TransferSet set, xbase::WorkArea& a, const TransferVariables& vars);
void empty_fields(TransferSet set, xbase::WorkArea& a);

// Mode 1 declares every variable of the set with its type's empty value (text:
// 100 blanks, number 0, the empty date, false); any other mode releases them.
void S__VARIJABLE_POLJA(int mode = 1);
void T__VARIJABLE_POLJA(int mode = 1);
// Every variable := its field of the current record (declaring it).
void S__VARIJABLE_PUNIIZ_POLJA();
void T__VARIJABLE_PUNIIZ_POLJA();
// Every field of the current record := its variable (undeclared ones: empty).
void S__POLJA_PUNIIZ_VARIJABLI();
void T__POLJA_PUNIIZ_VARIJABLI();
// Every field of the current record := its type's empty value; the item set
// leaves LINK_ as it is.
void S__POLJA_PRAZNI();
void T__POLJA_PRAZNI();

// An element of an array compared by ACOMPARE: a value or an inner array.
struct ArrayItem {
    std::variant<xbase::Value, std::vector<ArrayItem>> v;
};
// True when both arrays have the same length and, position by position, the
// same kind of element, inner arrays equal by this rule, values equal (texts
// character for character).
bool ACOMPARE(const std::vector<ArrayItem>& first, const std::vector<ArrayItem>& second);

}  // namespace orders
