# The bash completion driven as bash calls it, checked against --help, and
# the zsh completion parsed (skipped without zsh).
set(tw_completion_test ${CMAKE_CURRENT_LIST_DIR}/test_completion.py)
add_test(NAME completion.bash
         COMMAND ${Python3_EXECUTABLE} ${tw_completion_test} ${CMAKE_SOURCE_DIR}
                 $<TARGET_FILE:tunewright> BashCompletionTest)
add_test(NAME completion.zsh
         COMMAND ${Python3_EXECUTABLE} ${tw_completion_test} ${CMAKE_SOURCE_DIR}
                 $<TARGET_FILE:tunewright> ZshCompletionTest)
set_tests_properties(completion.bash completion.zsh PROPERTIES SKIP_RETURN_CODE 77)
