#include "support/bench.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {
namespace {

bool short_mode = false;

// The console report, counting the cases that failed.
class Reporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that logs stay plain text.
    Reporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.error_occurred) failed.push_back(r.benchmark_name() + ": " + r.error_message);
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<std::string> failed;
};

}  // namespace

bool short_run() { return short_mode; }

std::int64_t size(std::int64_t full, std::int64_t small) { return short_mode ? small : full; }

benchmark::internal::Benchmark* add(const std::string& name, std::function<void(benchmark::State&)> fn,
                                    benchmark::IterationCount full_iterations) {
    auto* b = benchmark::RegisterBenchmark(name.c_str(), [fn = std::move(fn)](benchmark::State& state) {
        try {
            fn(state);
        } catch (const std::exception& e) {
            state.SkipWithError((std::string("threw: ") + e.what()).c_str());
        }
    });
    if (short_mode) b->Iterations(1);
    else if (full_iterations > 0) b->Iterations(full_iterations);
    return b;
}

bool check(benchmark::State& state, bool ok, const std::string& what) {
    if (!ok && !state.error_occurred()) state.SkipWithError(what.c_str());
    return ok;
}

int main(int argc, char** argv, void (*register_cases)()) {
    // --short is ours; the rest goes to the benchmark library.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::string_view(argv[i]) == "--short") short_mode = true;
        else args.push_back(argv[i]);
    }
    int n = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    register_cases();
    Reporter reporter;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& f : reporter.failed) std::fprintf(stderr, "FAILED %s\n", f.c_str());
    if (ran == 0) std::fprintf(stderr, "FAILED: no case ran\n");
    return ran == 0 || !reporter.failed.empty() ? 1 : 0;
}

}  // namespace bench
