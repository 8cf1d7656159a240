#pragma once
// The stored texts of the setting devizni_kurs and the rate each reads as: one
// table for every reader of the setting.
#include <optional>
#include <string>

namespace testsupport {

struct StoredRate {
    std::optional<std::string> stored;  // nothing: no key
    double rate;
};

inline const StoredRate kStoredRates[] = {
    {"117,5", 117.5},     {"117.5", 117.5}, {" 117,35", 117.35}, {"0,5", 0.5},   {"1.234,56", 1.234},
    {"0", 1},             {"", 1},          {std::nullopt, 1},   {"EUR", 1},     {"abc", 1},
    {"-117,5", 1},        {"-2", 1},
};

}  // namespace testsupport
