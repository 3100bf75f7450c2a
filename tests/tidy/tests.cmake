# clang-tidy over every file this build compiles (src, tests, bench), with the
# checks in .clang-tidy; any finding fails the test. clang-tidy 16 is the
# first that reads this compiler's C++20 library.
find_program(TW_RUN_CLANG_TIDY run-clang-tidy-16)
find_program(TW_CLANG_TIDY clang-tidy-16)
if(TW_RUN_CLANG_TIDY AND TW_CLANG_TIDY)
  add_test(NAME tidy
           COMMAND ${TW_RUN_CLANG_TIDY} -clang-tidy-binary ${TW_CLANG_TIDY}
                   -p ${CMAKE_BINARY_DIR} -quiet)
else()
  add_test(NAME tidy COMMAND ${CMAKE_COMMAND} -E echo "clang-tidy-16 is not installed")
  set_tests_properties(tidy PROPERTIES WILL_FAIL TRUE)
endif()
# A run is about 15 s; a check that runs away on a file fails within minutes.
set_tests_properties(tidy PROPERTIES LABELS tidy TIMEOUT 300)
