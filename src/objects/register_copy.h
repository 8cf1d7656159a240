#pragma once
// The copy of the firm's objects register that the object pickers list: the
// register SP_OB.DBF of the data folder, opened shared only for the copy.
#include <string>

namespace objects {

struct RegisterCopy {
    enum class Status {
        Copied,   // the table holds the objects of the kinds
        Missing,  // there is no register
        Busy,     // the register could not be opened (held elsewhere)
        Failed,   // reading it or writing the copy failed; see error
    };
    Status status = Status::Failed;
    std::string error;  // the table engine's reason, for Failed
};

// Copies the register's objects whose kind is one of kinds (kind_in) into the
// new table (all of the register's fields). The register is closed again
// whatever happens and the selected work area is the one selected at the call.
RegisterCopy copy_register_objects(const std::string& kinds, const std::string& table);

}  // namespace objects
