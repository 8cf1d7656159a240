#pragma once
// The storno of a whole customer order: every item and the list record are
// locked first, then each item's storno fields and the total change sign.
#include <string>
#include <vector>

#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "platform/xbase/table_set.h"

namespace session {
struct Session;
}

namespace orders {

// The order's items of the session's document kind, shared, with their index.
std::vector<xbase::TableSpec> storno_tables(const session::Session& s);

// Locks the order's list record and each of its items (the items table is
// the set's first); one refusal and nothing is changed: busy ("NEUSPELO -
// PONOVI OPERACIJU"). Under those locks what a stop left over the two tables
// is settled (docs::settle_storno, its notes in repaired, to be shown once
// the locks are let go), then the storno of docs::negate_document, every
// lock let go after it. Fields the items lack are named in notes.
ops::Outcome storno_order(xbase::TableSet& tables, const ops::OrderRef& order, bool keeps_excise_inputs,
                          std::vector<std::string>& notes, std::vector<std::string>& repaired);

}  // namespace orders
