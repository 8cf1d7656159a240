#pragma once
// The shared reserved-articles list's record rules live with the documents'
// common parts, since the document deletions use them too.
#include "docs/base/reservation_records.h"
