#pragma once
// The session-wide variables of production planning and its helpers: the work
// list's file name as the check last set it, the variant explanation text, and
// small pieces the planning routines share (open areas closed on scope exit, the
// wait notice, the session's date and time texts).
#include <string>

#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace planning {

struct PlanningState {
    // The work list's file name; set by each POSTOJI_RADNA_LISTA_PROIZVODA.
    std::string RADNA_LISTA_PROIZVODA;
    // The explanation of product variants, kept by RAD_SA_VARIJANTAMA_PROIZVODA.
    std::string TXT_VERDANA;
};
PlanningState& planning_state();


// Opens a table of the data folder by its bare name (indexes by bare names too).
xbase::UseResult open_data_table(const std::string& name, const std::string& alias, xbase::OpenMode mode,
                                 const std::vector<std::string>& indexes = {});

// The wait notice with that text for the life of the holder.
class WaitNotice {
public:
    explicit WaitNotice(const std::string& text);
    ~WaitNotice();
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;

private:
    std::string text_;  // the notice's text, for closing it
};

// The date as the session shows it ("dd.mm.yyyy"); the empty date as the blank date.
std::string date_text(const xbase::Date& d);
// Today and the time of day, "dd.mm.yyyy" and "hh:mm:ss".
std::string today_text();
std::string time_text();

}  // namespace planning
