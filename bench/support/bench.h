#pragma once
// What every benchmark program shares: the short run (--short: small sizes,
// one iteration each, as CI runs them), cases that check what they did
// against what their setup made, and a main that fails the run when a case
// threw, failed its check, or no case ran.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

namespace bench {

// Whether this run is the short one (set by --short before cases register).
bool short_run();

// full in a full run, small in a short one.
std::int64_t size(std::int64_t full, std::int64_t small);

// Registers a case. An exception out of fn fails the case and the run. In a
// short run the case runs once; in a full one full_iterations times (0: as
// the library decides).
benchmark::internal::Benchmark* add(const std::string& name, std::function<void(benchmark::State&)> fn,
                                    benchmark::IterationCount full_iterations = 0);

// Fails the case (and the run) when ok is false; what says what was expected.
// Returns ok.
bool check(benchmark::State& state, bool ok, const std::string& what);

// Fails the case unless got == want, naming what was compared and both values.
template <class Got, class Want>
bool check_eq(benchmark::State& state, const Got& got, const Want& want, const std::string& what) {
    if (got == want) return true;
    std::ostringstream s;
    s << what << ": " << got << ", expected " << want;
    return check(state, false, s.str());
}

// The program's main: reads --short, calls register_cases, runs the cases
// the benchmark flags select. Returns 0 only when at least one case ran and
// none failed.
int main(int argc, char** argv, void (*register_cases)());

}  // namespace bench
