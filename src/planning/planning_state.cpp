/*
 * Gives the planning code its session-bound state, and passes table opening, date texts and wait
 * notices on to shared helpers; only the clock text is built here.
 */
#include "planning/planning_state.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "docs/base/list_ops_common.h"
#include "maker/tolmir.h"
#include "session/session.h"

namespace planning {

PlanningState& planning_state() { return session::bound_state<PlanningState>(); }

xbase::UseResult open_data_table(const std::string& name, const std::string& alias, xbase::OpenMode mode,
                                 const std::vector<std::string>& indexes) {
    return docs::open_document_table(name, alias, mode, indexes);
}

// The text is kept as a member because the destructor needs the same one to end the notice, also
// when an exception leaves the scope.
WaitNotice::WaitNotice(const std::string& text) : text_(text) { tolmir::EC_P(text_); }
WaitNotice::~WaitNotice() { tolmir::EC_K(text_); }

std::string date_text(const xbase::Date& d) { return docs::dmy(d); }

std::string today_text() { return docs::dmy(docs::today_date()); }

std::string time_text() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // "09:05:07" takes 8 characters and the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

}  // namespace planning
