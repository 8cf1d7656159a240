/*
 * Copies the objects of the wanted kinds from the register into a new table and reports the
 * outcome as a status instead of throwing table errors. The table is fit for use only after
 * Copied.
 */
#include "objects/register_copy.h"

#include "objects/object_kinds.h"
#include "platform/dialogs/guard.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "tables/data_files.h"

namespace objects {

RegisterCopy copy_register_objects(const std::string& kinds, const std::string& table) {
    // Asked first so that an absent register is told apart from one that exists but cannot be
    // opened, which becomes Busy below.
    if (!tables::data_file_exists("SP_OB.DBF")) return {RegisterCopy::Status::Missing, {}};
    try {
        // Only read: a failed write on closing loses nothing.
        xbase::UseOptions o;
        o.restore_selection = true;
        const xbase::UseResult r = xbase::use(tables::data_path("SP_OB.DBF"), "OBJEKTI", o);
        if (!r) return {RegisterCopy::Status::Busy, {}};
        xbase::copy_to(*r.area, table, {},
                       xbase::Scope::all().where([&kinds](xbase::WorkArea& a) { return kind_in(a.str("OZNAK_"), kinds); }));
    } catch (const xbase::Error& e) {
        // Reached also when the copy breaks off halfway.
        return {RegisterCopy::Status::Failed, dialogs::failure_text(e)};
    }
    return {RegisterCopy::Status::Copied, {}};
}

}  // namespace objects
