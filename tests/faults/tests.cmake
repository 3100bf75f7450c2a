# The fault injector (preloaded into the real program) and the tests that
# drive the program with it: each tests/faults/test_*.py is one test, given
# the program and the injector.
enable_language(C)
add_library(tw_faults SHARED ${CMAKE_CURRENT_LIST_DIR}/fault_inject.c)
target_link_libraries(tw_faults PRIVATE ${CMAKE_DL_LIBS})
# dlsym hands back the real calls as object pointers, which ISO C does not
# let a program cast to functions but POSIX does.
target_compile_options(tw_faults PRIVATE -Wno-pedantic)
# Preloaded into a program built without the sanitizers' runtime.
target_compile_options(tw_faults PRIVATE -fno-sanitize=all)
target_link_options(tw_faults PRIVATE -fno-sanitize=all)

file(GLOB fault_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.py)
foreach(t ${fault_tests})
  get_filename_component(n ${t} NAME_WE)
  add_test(NAME faults.${n}
           COMMAND ${Python3_EXECUTABLE} ${t} $<TARGET_FILE:tunewright> $<TARGET_FILE:tw_faults>
           WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
  set_tests_properties(faults.${n} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
endforeach()
