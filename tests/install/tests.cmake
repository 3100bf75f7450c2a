# The install rules and the manual: the program and its manual page installed
# into a scratch prefix, the manual formatted, and checked against --help.
add_test(NAME install.manual
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_install.py
                 ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
