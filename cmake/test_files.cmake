# Test files, folders and programs: the support every layer's tests link, the document
# layer's tests alone among them. Included by CMakeLists.txt and by document_only.cmake.
add_library(cartovane_test_files STATIC tests/support/files.cpp)
target_include_directories(cartovane_test_files PUBLIC tests)
target_link_libraries(cartovane_test_files PUBLIC cartovane_document GTest::gtest)
target_compile_definitions(cartovane_test_files PUBLIC
  CARTOVANE_SHARED_MAPS="${CARTOVANE_SHARED_MAPS}"
  CARTOVANE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
  CARTOVANE_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_compile_options(cartovane_test_files PRIVATE ${CARTOVANE_WARNINGS})
