#pragma once
// Named values of the running program: values a routine declares for the
// routines it calls (a report's header values, titles, the exchange rate), so
// that a report template can show them by name. A declared value lives as long
// as the declaring scope; an assignment changes the innermost value of that
// name, or declares it in the innermost open scope when there is none.
#include <optional>
#include <string>
#include <vector>

#include "platform/report/fr_expr.h"

namespace report {

class NamedValues {
public:
    // The innermost value of the name (letter case ignored); nullopt when none.
    std::optional<fr::Value> find(const std::string& name) const;
    // Changes the innermost value of the name, or declares it in the innermost
    // open scope (at the outermost level when no scope is open).
    void assign(const std::string& name, fr::Value value);
    // The names that have a value, as first declared, innermost first, each once.
    std::vector<std::string> names() const;

    // Declares names for the life of a scope: declare() makes a new value that
    // hides an outer one of the same name; all of them end with the scope.
    class Scope {
    public:
        explicit Scope(NamedValues& values);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        void declare(const std::string& name, fr::Value value);

    private:
        NamedValues& values_;
        std::size_t level_;
    };

private:
    struct Entry {
        std::string key;   // upper case
        std::string name;  // as declared
        fr::Value value;
        std::size_t level;
    };
    std::vector<Entry> entries_;  // innermost last
    std::size_t open_scopes_ = 0;
};

// The program's named values.
NamedValues& named_values();

}  // namespace report
