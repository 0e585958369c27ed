# The document layer without Qt: cartovane-tool with the commands that need no more than
# that layer (render, which draws with Qt, left out, as its usage says) and the document
# layer's tests. CMakeLists.txt includes this after the document layer when
# CARTOVANE_DOCUMENT_ONLY is on; scripts/windows-test.sh builds Windows so, and Linux so
# for the output to compare with.

file(GLOB CLI_DOCUMENT_SOURCES CONFIGURE_DEPENDS src/cli/cmd_*.cpp)
list(FILTER CLI_DOCUMENT_SOURCES EXCLUDE REGEX ".*/cmd_render\\.cpp$")
cartovane_layer(cli SOURCES ${CLI_DOCUMENT_SOURCES} LINKS cartovane_document)
add_executable(cartovane-tool src/cli/main.cpp)
target_compile_definitions(cartovane-tool PRIVATE CARTOVANE_WITHOUT_RENDER)
if(WIN32)
  # wmain, which takes the program's words in UTF-16.
  target_sources(cartovane-tool PRIVATE src/cli/main_windows.cpp)
  target_link_options(cartovane-tool PRIVATE -municode)
endif()
target_link_libraries(cartovane-tool PRIVATE cartovane_cli)
target_compile_options(cartovane-tool PRIVATE ${CARTOVANE_WARNINGS})

if(NOT CARTOVANE_BUILD_TESTS)
  return()
endif()

enable_testing()
# A cross build finds no GoogleTest built for its system: it builds one from the source
# (Debian's googletest package puts it in /usr/src/googletest) with its own compiler.
set(CARTOVANE_GTEST_SOURCE "" CACHE PATH "GoogleTest's source folder, to build it with this build's compiler")
if(CARTOVANE_GTEST_SOURCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${CARTOVANE_GTEST_SOURCE}/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# The Windows save's own cases, with the program that holds a file open for them.
if(WIN32)
  add_executable(hold_file tests/windows/hold_file.cpp)
  target_link_options(hold_file PRIVATE -municode)
  file(GLOB WINDOWS_TEST_SOURCES CONFIGURE_DEPENDS tests/windows/*_test.cpp)
  add_executable(test_windows ${WINDOWS_TEST_SOURCES})
  target_link_libraries(test_windows PRIVATE cartovane_document GTest::gtest_main)
  target_compile_options(test_windows PRIVATE ${CARTOVANE_WARNINGS})
  add_dependencies(test_windows hold_file)
  gtest_discover_tests(test_windows DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST)
endif()

include(cmake/test_files.cmake)

file(GLOB DOCUMENT_TEST_SOURCES CONFIGURE_DEPENDS tests/document/*.cpp)
if(WIN32)
  # The tests of a save's POSIX calls and their order, symbolic and hard links, owners,
  # groups and modes, and the locks of stale temporary files have no counterpart here;
  # tests/windows holds the Windows save's own. (The other document tests that need
  # POSIX, for pipes, modes, links and resource limits, stand inside "#ifndef _WIN32".)
  list(FILTER DOCUMENT_TEST_SOURCES EXCLUDE REGEX ".*/file_replace_test\\.cpp$")
endif()
add_executable(test_document ${DOCUMENT_TEST_SOURCES})
target_link_libraries(test_document PRIVATE cartovane_document cartovane_test_files GTest::gtest_main)
target_compile_options(test_document PRIVATE ${CARTOVANE_WARNINGS})
gtest_discover_tests(test_document DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST)
