# Tests: GoogleTest unit tests of the C-level interfaces, a C99 program built
# against the public headers, script tests run by the host, and checks of what
# the library links against and exports.

# GoogleTest is built from source with this tree's flags, so the 32-bit and
# sanitizer builds get a matching copy.
set(ZORVY_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest source tree")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${ZORVY_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main)
  target_compile_options(${t} PRIVATE -w)
  if(WIN32)
    # mingw-w64's win32 thread model has no std::mutex, which GoogleTest needs
    # for one class of its own; a Windows version of that class comes first.
    target_compile_options(${t} PUBLIC
      $<$<COMPILE_LANGUAGE:CXX>:-include ${PROJECT_SOURCE_DIR}/tests/unit/gtest-mingw-notification.h>)
  endif()
endforeach()
include(GoogleTest)

file(GLOB zorvy_unit_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/unit/*.cpp)
if(WIN32)
  # Not on Windows: the port's maths against a C runtime whose maths is the
  # inaccurate one it replaces, the date tests that put their own clock and
  # zone in place of the POSIX one, and the fuzz runs in forked children.
  foreach(unit test-port-math test-date test-snapshot-fuzz)
    list(REMOVE_ITEM zorvy_unit_sources ${PROJECT_SOURCE_DIR}/tests/unit/${unit}.cpp)
  endforeach()
endif()
add_executable(zorvy-unit ${zorvy_unit_sources})
if(WIN32)
  # The engine's units are linked into the test program itself: its address of
  # a DLL function would be an import stub, never the address that the
  # library's own tables hold.
  target_sources(zorvy-unit PRIVATE $<TARGET_OBJECTS:zorvy_objects>)
  target_link_libraries(zorvy-unit PRIVATE gtest gtest_main)
else()
  target_link_libraries(zorvy-unit PRIVATE zorvylite gtest gtest_main)
endif()
get_target_property(zorvy_inc zorvy_objects INCLUDE_DIRECTORIES)
target_include_directories(zorvy-unit PRIVATE ${zorvy_inc} ${PROJECT_SOURCE_DIR}/tests/unit)
target_compile_definitions(zorvy-unit PRIVATE ${zorvy_core_defs}) # the internal headers read the engine's own switches
target_compile_options(zorvy-unit PRIVATE -Wno-missing-field-initializers)
if(WIN32)
  # No compiler run-time DLLs beside the program; the test list is read when the
  # tests run, under the emulator, not at build time.
  target_link_options(zorvy-unit PRIVATE -static)
  # mingw-w64's own printf, which prints long double and every digit exactly,
  # as the number conversion tests need; msvcrt's does neither.
  target_compile_definitions(zorvy-unit PRIVATE __USE_MINGW_ANSI_STDIO=1)
  target_link_libraries(zorvy-unit PRIVATE pthread) # deep-recursion tests run on a thread with a large stack
  set(zorvy_unit_discovery PRE_TEST)
else()
  # The port's own maths, which only Windows builds use, is tested here against the C library's.
  file(GLOB zorvy_port_math_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/port/math/*.cpp)
  target_sources(zorvy-unit PRIVATE ${zorvy_port_math_sources})
  target_compile_definitions(zorvy-unit PRIVATE ZORVY_PORT_OWN_MATH=1)
  set(zorvy_unit_discovery POST_BUILD)
endif()
gtest_discover_tests(zorvy-unit DISCOVERY_TIMEOUT 60 DISCOVERY_MODE ${zorvy_unit_discovery}
  PROPERTIES ENVIRONMENT "ZORVY_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")

# The public headers compile as C99 and work from C.
add_executable(zorvy-c99 ${PROJECT_SOURCE_DIR}/tests/c99/api-c99.c)
target_link_libraries(zorvy-c99 PRIVATE zorvylite)
set_target_properties(zorvy-c99 PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_compile_options(zorvy-c99 PRIVATE -pedantic-errors)
add_test(NAME c99.api COMMAND zorvy-c99)

add_test(NAME host.start-stop COMMAND zorvy-host --version)

# Dependencies and exports of the deliverable itself (meaningless under sanitizers).
if(WIN32)
  add_test(NAME library.links-and-exports
    COMMAND ${PROJECT_SOURCE_DIR}/tools/check-library.sh pe ${CMAKE_OBJDUMP} $<TARGET_FILE:zorvylite>)
elseif(NOT ZORVY_SANITIZE)
  add_test(NAME library.links-and-exports
    COMMAND ${PROJECT_SOURCE_DIR}/tools/check-library.sh elf $<TARGET_FILE:zorvylite>)
endif()

# Script tests: every tests/js/*.js runs in the host after the shared helpers
# of tests/js/lib/harness.js (one run, shared globals) and must exit with 0.
set(zorvy_js_harness ${PROJECT_SOURCE_DIR}/tests/js/lib/harness.js)
file(GLOB zorvy_js_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/js/*.js)
foreach(js ${zorvy_js_tests})
  get_filename_component(name ${js} NAME_WE)
  add_test(NAME js.${name} COMMAND zorvy-host ${zorvy_js_harness} ${js})
endforeach()

# Local time in given zones: each run names its zone in a one-line prelude and
# sets TZ (the builds with 64-bit numbers; the others have no Date).
if(ZORVY_NUMBER STREQUAL "d")
  foreach(zone "utc=UTC" "new-york=America/New_York" "always-summer=EST5EDT,0/0,J365/25" "india=<+0530>-5:30")
    string(REGEX REPLACE "=.*" "" name "${zone}")
    string(REGEX REPLACE "^[^=]*=" "" tz "${zone}")
    set(prelude ${CMAKE_BINARY_DIR}/zone-${name}.js)
    file(WRITE ${prelude} "var zone = \"${name}\";\n")
    add_test(NAME js-zone.${name}
      COMMAND zorvy-host ${zorvy_js_harness} ${prelude} ${CMAKE_SOURCE_DIR}/tests/js/zone/local-time.js)
    set_tests_properties(js-zone.${name} PROPERTIES ENVIRONMENT "TZ=${tz}")
  endforeach()
endif()

# The committed Unicode tables are what their generator writes (skipped without npm).
if(NOT WIN32)
  add_test(NAME unicode.tables-regenerate
    COMMAND ${PROJECT_SOURCE_DIR}/tools/unicode/check-tables.sh ${PROJECT_BINARY_DIR}/unicode-check)
  set_tests_properties(unicode.tables-regenerate PROPERTIES SKIP_RETURN_CODE 77)
endif()

# C-interface tests: every other tests/c99/*.c is a program of its own, built
# against the public headers only, that exits with 0 when its checks pass.
file(GLOB zorvy_c99_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/c99/*.c)
list(REMOVE_ITEM zorvy_c99_tests ${PROJECT_SOURCE_DIR}/tests/c99/api-c99.c)
foreach(c99 ${zorvy_c99_tests})
  get_filename_component(name ${c99} NAME_WE)
  add_executable(zorvy-c99-${name} ${c99})
  target_link_libraries(zorvy-c99-${name} PRIVATE zorvylite)
  set_target_properties(zorvy-c99-${name} PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
  target_compile_options(zorvy-c99-${name} PRIVATE -pedantic-errors)
  add_test(NAME c99.${name} COMMAND zorvy-c99-${name})
endforeach()

# Host behaviour: each tests/js/expect/*.js states the exit status and the
# exact output the host must give for it (failing scripts included).
file(GLOB zorvy_js_expect_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/js/expect/*.js)
foreach(js ${zorvy_js_expect_tests})
  get_filename_component(name ${js} NAME_WE)
  add_test(NAME js-expect.${name}
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/js/expect/run-expect.sh $<TARGET_FILE:zorvy-host> ${js})
  if(WIN32)
    # The emulator runs the host; text-mode output there ends its lines with CR LF.
    set_tests_properties(js-expect.${name} PROPERTIES
      ENVIRONMENT "ZORVY_TEST_EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR};ZORVY_TEST_CRLF=1")
  endif()
endforeach()
add_test(NAME host.example-hello COMMAND zorvy-host ${PROJECT_SOURCE_DIR}/examples/hello.js)
set_tests_properties(host.example-hello PROPERTIES PASS_REGULAR_EXPRESSION "^Hello, Zorvylite!\r?\nsquares: 1 4 9 16 25\r?\n$")
