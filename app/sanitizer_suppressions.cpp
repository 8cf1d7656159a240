// Leak suppressions of the sanitizer build, for the programs and the tests
// alike. The system libraries below keep caches and connections (Qt, fonts,
// the graphics stack, the session bus) for the whole process and free them
// only at exit or never: they are not leaks of ours, and a report of them
// would turn a program's clean end into exit code 1.

extern "C" {

const char* __lsan_default_options();
const char* __lsan_default_suppressions();

const char* __lsan_default_options() { return "print_suppressions=0"; }

const char* __lsan_default_suppressions() {
  return "leak:libQt6Core.so\n"
         "leak:libQt6Gui.so\n"
         "leak:libQt6Widgets.so\n"
         "leak:libQt6PrintSupport.so\n"
         "leak:libQt6DBus.so\n"
         "leak:libQt6XcbQpa.so\n"
         "leak:libqxcb.so\n"
         "leak:libfontconfig\n"
         "leak:libexpat\n"
         "leak:libfreetype.so\n"
         "leak:libharfbuzz.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libxcb\n"
         "leak:libxkbcommon\n"
         "leak:libEGL\n"
         "leak:libGLX\n"
         "leak:libGL.so\n"
         "leak:libglapi\n"
         "leak:libdrm\n"
         "leak:_dri.so\n"
         "leak:libgallium\n"
         "leak:libcups.so\n";
}

}
