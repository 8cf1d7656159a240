/*
 * Keeps values on one stack shared by nested scopes, searched from the newest entry back so that a
 * later declaration hides an earlier one. Entries carry their scope's level, and a closing scope
 * drops those at its level or deeper. Scopes must therefore end in reverse order of opening.
 */
#include "platform/report/named_values.h"

#include <algorithm>

namespace report {
namespace {

// Folds ASCII letters only; names differing in the case of an accented letter stay distinct.
std::string key_of(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

}  // namespace

std::optional<fr::Value> NamedValues::find(const std::string& name) const {
    const std::string key = key_of(name);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->key == key) return it->value;
    }
    return std::nullopt;
}

void NamedValues::assign(const std::string& name, fr::Value value) {
    const std::string key = key_of(name);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->key == key) {
            it->value = std::move(value);
            return;
        }
    }
    // With no scope open the level is 0, which outlasts every scope, as the first gets level 1.
    entries_.push_back({key, name, std::move(value), open_scopes_});
}

std::vector<std::string> NamedValues::names() const {
    std::vector<std::string> out;
    std::vector<std::string> seen;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (std::find(seen.begin(), seen.end(), it->key) != seen.end()) continue;
        seen.push_back(it->key);
        out.push_back(it->name);
    }
    return out;
}

NamedValues::Scope::Scope(NamedValues& values) : values_(values), level_(++values.open_scopes_) {}

NamedValues::Scope::~Scope() {
    auto& entries = values_.entries_;
    // Checks every entry, since an outer scope may declare while an inner one is open, putting a
    // lower level after deeper ones.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.level >= level_; }),
                  entries.end());
    --values_.open_scopes_;
}

void NamedValues::Scope::declare(const std::string& name, fr::Value value) {
    values_.entries_.push_back({key_of(name), name, std::move(value), level_});
}

NamedValues& named_values() {
    static NamedValues values;
    return values;
}

}  // namespace report
