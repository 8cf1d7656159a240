# morvel_library(<target> SHARED|STATIC DIRS <dir>... [LINK <lib>...])
# Builds a library from every .cpp file of the given source folders, so that a
# new file needs no edit here. Headers are included as "folder/file.h" from src/.
function(morvel_library target kind)
  cmake_parse_arguments(ARG "" "" "DIRS;LINK" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    file(GLOB dir_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.h)
    list(APPEND sources ${dir_sources} ${dir_headers})
  endforeach()
  add_library(${target} ${kind} ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_LINK)
    target_link_libraries(${target} PUBLIC ${ARG_LINK})
  endif()
endfunction()

# morvel_test(<name> DIR <tests-subdir> [QT_APP] LINK <lib>...)
# One test program per test folder; its cases are discovered when ctest runs.
# QT_APP gives the program one QApplication for all its tests; PLATFORM the
# Qt platform they run on (the offscreen one unless given).
function(morvel_test name)
  cmake_parse_arguments(ARG "QT_APP" "DIR;PLATFORM" "LINK" ${ARGN})
  if(NOT ARG_PLATFORM)
    set(ARG_PLATFORM offscreen)
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  list(APPEND test_sources ${PROJECT_SOURCE_DIR}/tests/support/sanitizer_options.cpp
                           ${PROJECT_SOURCE_DIR}/app/sanitizer_suppressions.cpp)
  if(ARG_QT_APP)
    list(APPEND test_sources $<TARGET_OBJECTS:test_qt_app>)
  endif()
  add_executable(${name} ${test_sources})
  target_link_libraries(${name} PRIVATE test_support ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${ARG_PLATFORM}")
endfunction()
