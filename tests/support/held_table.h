#pragma once
// Opening a table that stays open for the rest of a test or of a second
// workstation's process (until close_all or the process ends).
#include <string>

#include "platform/xbase/workarea.h"

namespace testsupport {

// False when the table could not be opened.
inline bool hold_table(const std::string& path, const std::string& alias, const xbase::UseOptions& options = {}) {
    xbase::UseResult r = xbase::use(path, alias, options);
    if (!r) return false;
    r.area.keep();
    return true;
}

// Opens the table on its own and locks its first record, both kept until the
// process ends (another workstation's form open on it); false when either failed.
inline bool hold_first_record(const std::string& path) {
    xbase::UseResult r;
    auto table = xbase::WorkArea::open_detached(path, {}, r);
    if (!table || !r) return false;
    table->go_top();
    const bool held = table->rlock();
    (void)table.release();
    return held;
}

}  // namespace testsupport
