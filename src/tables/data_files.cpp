#include "tables/data_files.h"

#include <cstdio>

#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/xbase/error.h"

namespace tables {

std::string data_path(const std::string& name) {
    // A path this routine gave already (the data folder and a bare name) is taken again.
    const std::string folder = os::data_folder();
    std::string bare = name;
    if (name.size() > folder.size() + 1 && name.compare(0, folder.size(), folder) == 0 && name[folder.size()] == '/')
        bare = name.substr(folder.size() + 1);
    // Names come from settings files and tables; one with a folder part would
    // reach files outside the data folder.
    if (auto fault = os::bare_name_fault(bare)) throw xbase::Error(name, *fault);
    return os::resolve_path(os::join(folder, bare));
}

bool data_file_exists(const std::string& name) { return os::file_exists(data_path(name)); }

bool erase_data_file(const std::string& name) {
    const std::string p = data_path(name);
    if (os::file_exists(p)) std::remove(p.c_str());
    return !os::file_exists(p);
}

}  // namespace tables
