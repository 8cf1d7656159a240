// Sanitizer settings of every test program, built in so that they hold whether
// a test runs under ctest or by hand. Options given in the environment are
// read after these and win. The leak settings are the programs' own
// (app/sanitizer_suppressions.cpp).

extern "C" {

const char* __asan_default_options();
const char* __ubsan_default_options();

const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=1"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

}
