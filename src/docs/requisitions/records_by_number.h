#pragma once
// The copy of one document's records by number into a new table of the same
// structure, for the production programs.
#include <string>

#include "ops/outcome.h"
#include "platform/xbase/table_set.h"

namespace docs {

// COPY_TO_FOR_BRJ0's copy from the set's one table (the source, exclusive)
// into the target path, as described below; the count of records written goes
// to written. Refused without a box when the source has no BRJ0_; failed with
// "Export selekcije nije uspeo;<reason>" / "Export selekcije" on a failed
// write, a target the call created then removed.
ops::Outcome copy_records_by_number(xbase::TableSet& tables, const std::string& target, const std::string& number,
                                    long& written);

// Copies every record of the source whose BRJ0_ equals xBRJ0 exactly (at the
// field's full width) into cTarget, created with the source's structure and
// replacing a file of that name; every field by position, memos included, in
// the source's record order. A bare name is taken in the data folder. The
// target must lie in the data folder or the temporary folder: any other place
// is refused with a box and false, and so is the source itself (found without
// regard to case), with a box that names that. False after the
// network message when the source cannot be opened exclusively; true
// otherwise (also when no record matched). The records written go to
// documents_state().brojac. The selected work area is restored; a failed
// write removes a target the call created (an existing one, written over in
// place, may be left incomplete).
bool COPY_TO_FOR_BRJ0(const std::string& cSource, const std::string& cTarget, const std::string& xBRJ0);

}  // namespace docs
