// Sanitizer settings of every test program, built in so that they hold whether
// a test runs under ctest or by hand. Options given in the environment are
// read after these and win.

extern "C" {

const char* __asan_default_options();
const char* __lsan_default_options();
const char* __lsan_default_suppressions();
const char* __ubsan_default_options();

const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=1"; }

const char* __lsan_default_options() { return "print_suppressions=0"; }

// Caches that Qt, fontconfig and the graphics stack keep for the whole process
// and free only at exit (or never); they are not leaks of ours.
const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n"
         "leak:libexpat\n"
         "leak:libQt6Core.so\n"
         "leak:libQt6Gui.so\n"
         "leak:libQt6Widgets.so\n"
         "leak:libQt6PrintSupport.so\n"
         "leak:libfreetype.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libdbus-1.so\n";
}

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

}
