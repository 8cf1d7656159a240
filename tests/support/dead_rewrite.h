#pragma once
// A writer that died in the middle of its operation: in a child process it
// journals the overwrite of one field of a record and writes it, then ends
// without closing the journal, which stays for the next open to settle (its
// lock went with the process).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ops/journal.h"
#include "platform/xbase/workarea.h"

namespace testsupport {

// tables: the journal's; table: the one of them written, its record recno
// told by its key field. Fork it with no record of the table locked.
inline void leave_dead_rewrite(const std::vector<xbase::TableSpec>& tables, int table, std::uint32_t recno,
                               const char* key, const char* field, const xbase::Value& value, const std::string& what) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto r = xbase::use(tables[std::size_t(table)].path, "DEAD", {});
        if (!r || !r.area->lock_record(recno)) ::_exit(1);
        r.area->go_to(recno);
        ops::Journal j("rewrite", what, tables);
        j.overwriting(table, *r.area, key, {field});
        j.write();
        r.area->put(field, value);
        r.area->commit();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the dead writer";
}

}  // namespace testsupport
