#pragma once
// The periods of the period pick list and their bounds.
#include <string>

#include "platform/xbase/value.h"

namespace orders {

struct PeriodChoice {
    enum class Kind {
        All,        // every record, no condition
        Condition,  // the records with first <= DAT0_ <= last
        Unknown,    // a label of no period
    } kind = Kind::Unknown;
    xbase::Date first = xbase::empty_date();
    xbase::Date last = xbase::empty_date();
};

// The period of a label on the day today. A free period (a label whose first
// character is a digit) keeps the bounds given; "Svi datumi" sets this year's
// bounds yet tests none; an unknown label keeps the bounds given.
PeriodChoice period_of(const std::string& label, const xbase::Date& today, const xbase::Date& first,
                       const xbase::Date& last);

}  // namespace orders
