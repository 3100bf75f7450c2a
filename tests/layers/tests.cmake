# The layers of src/: the core includes no terminal, sound or signal header
# and includes its own folders one way only.
add_test(NAME layers.src
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_layers.py
                 ${CMAKE_SOURCE_DIR}/src)
# The check itself, on a small tree with one fault of each kind, a data file
# reaching up into the dialogs, dialogs reaching up into the editor (their
# include of the data layer is allowed), and a main.cpp that may include
# anything.
add_test(NAME layers.finds_faults
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_layers.py
                 ${CMAKE_CURRENT_LIST_DIR}/misplaced)
set_tests_properties(layers.finds_faults PROPERTIES
  PASS_REGULAR_EXPRESSION "screen_bits.h:2: includes <ncurses.h>, a platform header.*reader.cpp:3: includes \"editor/song_list.h\", against.*saver.cpp:1: includes \"dialogs/file_message.h\", against.*question.cpp:2: includes \"editor/editing_run.h\", against"
  FAIL_REGULAR_EXPRESSION "main.cpp;song_table.h")
