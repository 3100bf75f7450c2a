# make install into a scratch prefix and make uninstall, the installed
# program's command line checked against --help, the manual and the README,
# and the manual page's lint.
add_test(NAME install.manual
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_install.py
                 ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
add_test(NAME install.manual_lint
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_manual_lint.py
                 ${TW_MANUAL})
set_tests_properties(install.manual_lint PROPERTIES SKIP_RETURN_CODE 77)
