#pragma once
// The main program's record stamp and edit-permission switches: the shared
// library's routines, the stamp in its short form (user, month, day, hour,
// minute: 10 digits).
#include <string>

#include "docs/lists/edit_permissions.h"
#include "docs/base/record_stamp.h"

namespace settings {

inline std::string STAV() { return docs::record_stamp(docs::StampForm::Minutes); }

using docs::IZMENA_AKCIZE;
using docs::IZMENA_CENE;
using docs::IZMENA_POREZA;
using docs::IZMENA_PRO;
using docs::IZMENA_RABATA;
using docs::IZMENA_TAKSE;
using docs::IZMENA_VALUTE;
using docs::ODNULE;

}  // namespace settings
