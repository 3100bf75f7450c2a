# The sources as .clang-format lays them out: `make format` puts right what
# this test finds.
find_program(TW_CLANG_FORMAT clang-format)
file(GLOB_RECURSE tw_formatted_srcs CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
     ${CMAKE_SOURCE_DIR}/tests/*.cpp ${CMAKE_SOURCE_DIR}/tests/*.h ${CMAKE_SOURCE_DIR}/tests/*.c
     ${CMAKE_SOURCE_DIR}/bench/*.cpp ${CMAKE_SOURCE_DIR}/fuzz/*.cpp ${CMAKE_SOURCE_DIR}/fuzz/*.h)
if(TW_CLANG_FORMAT)
  add_test(NAME format COMMAND ${TW_CLANG_FORMAT} --dry-run --Werror ${tw_formatted_srcs})
else()
  add_test(NAME format COMMAND ${CMAKE_COMMAND} -E echo "clang-format is not installed")
  set_tests_properties(format PROPERTIES WILL_FAIL TRUE)
endif()
set_tests_properties(format PROPERTIES LABELS tidy)
