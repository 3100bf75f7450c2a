# The program built a second time, in a copy of the tree elsewhere, gives the
# same bytes. It starts first (COST), so that its build runs while the
# end-to-end tests wait for their screens.
add_test(NAME reproducible
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_reproducible.py
                 ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} $<TARGET_FILE:tunewright>
                 -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
                 "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
                 "-DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
                 -DTW_WERROR=${TW_WERROR} -DTW_HARDEN=${TW_HARDEN}
                 -DTW_SANITIZE=${TW_SANITIZE} -DTW_FUZZ=${TW_FUZZ})
set_tests_properties(reproducible PROPERTIES TIMEOUT 600 COST 1000)
