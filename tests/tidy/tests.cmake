# clang-tidy over every file this build compiles (src, tests, bench), with the
# checks in .clang-tidy; any finding fails. clang-tidy 16 is the first that
# reads this compiler's C++20 library.
#
# Each file is one step of the target `tidy` (tidy_file.py), with a stamp that
# Ninja keeps up to date like an object file (most libraries and the unit
# tests are a few steps of several files each, see below): a file is checked
# again only
# when it, a header it reads, .clang-tidy, clang-tidy or the compile flags
# change. make test builds `tidy` together with the program, so that on a
# fresh tree the checks share the build's jobs; the test `tidy` (ctest -L
# tidy) builds it too and finds it done.
find_program(TW_CLANG_TIDY clang-tidy-16)
if(NOT TW_CLANG_TIDY)
  add_test(NAME tidy COMMAND ${CMAKE_COMMAND} -E echo "clang-tidy-16 is not installed")
  set_tests_properties(tidy PROPERTIES LABELS tidy WILL_FAIL TRUE)
  return()
endif()

# Every compiled file of every target below dir, as pairs target;file, once
# all targets are defined.
function(tw_compiled_sources dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
      get_target_property(srcs ${t} SOURCES)
      get_target_property(src_dir ${t} SOURCE_DIR)
      foreach(s ${srcs})
        if(s MATCHES "\\.(c|cpp)$")
          cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${src_dir} NORMALIZE)
          list(APPEND found ${t} ${s})
        endif()
      endforeach()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    tw_compiled_sources(${d} sub)
    list(APPEND found ${sub})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The unit tests' files are dealt out in turn to TW_TIDY_TEST_GROUPS units of
# several files each (see tidy_file.py): every one of them includes
# GoogleTest, whose headers take clang-tidy most of a file's time.
set_property(GLOBAL PROPERTY TW_TIDY_TEST_GROUPS 2)
# The program's files are checked in a few units of several libraries each,
# for the standard library's headers that they share: each line names the
# targets of one unit, the first of them giving the unit its compile flags.
set_property(GLOBAL PROPERTY TW_TIDY_UNITS
  "tw_app tw_editor tw_newfile"
  "tw_datafile tw_console tw_dialogs"
  "tunewright tw_platform")

function(tw_add_tidy_command stamp rel target)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${python} ${CMAKE_SOURCE_DIR}/tests/tidy/tidy_file.py
            ${TW_CLANG_TIDY} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/.clang-tidy ${stamp} ${ARGN}
    DEPENDS ${ARGN} ${CMAKE_BINARY_DIR}/tidy/${target}.flags ${CMAKE_SOURCE_DIR}/.clang-tidy
            ${TW_CLANG_TIDY} ${CMAKE_SOURCE_DIR}/tests/tidy/tidy_file.py
    DEPFILE ${stamp}.d
    COMMENT "clang-tidy ${rel}"
    VERBATIM)
endfunction()

function(tw_add_tidy_target)
  get_property(python GLOBAL PROPERTY TW_TIDY_PYTHON)
  get_property(groups GLOBAL PROPERTY TW_TIDY_TEST_GROUPS)
  get_property(units GLOBAL PROPERTY TW_TIDY_UNITS)
  set(unit_targets)
  foreach(line ${units})
    separate_arguments(names UNIX_COMMAND "${line}")
    foreach(t ${names})
      list(APPEND unit_targets ${t})
      set(unit_${t})
    endforeach()
  endforeach()
  tw_compiled_sources(${CMAKE_SOURCE_DIR} pairs)
  set(stamps)
  set(flagged)
  set(tests)
  while(pairs)
    list(POP_FRONT pairs target src)
    # A target's compile flags, written only when they change, so that
    # configuring the same build again checks nothing again.
    set(flags ${CMAKE_BINARY_DIR}/tidy/${target}.flags)
    if(NOT target IN_LIST flagged)
      list(APPEND flagged ${target})
      set(p "$<TARGET_PROPERTY:${target},")
      file(GENERATE OUTPUT ${flags} CONTENT
           "${CMAKE_CXX_COMPILER} ${CMAKE_BUILD_TYPE} ${CMAKE_CXX_FLAGS} ${CMAKE_C_FLAGS}
${p}COMPILE_OPTIONS>
${p}COMPILE_DEFINITIONS>
${p}INCLUDE_DIRECTORIES>
")
    endif()
    if(target STREQUAL "unit_tests")
      list(APPEND tests ${src})
      continue()
    endif()
    if(target IN_LIST unit_targets)
      list(APPEND unit_${target} ${src})
      continue()
    endif()
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    set(stamp ${CMAKE_BINARY_DIR}/tidy/${rel}.tidy)
    if(stamp IN_LIST stamps)
      continue()
    endif()
    tw_add_tidy_command(${stamp} ${rel} ${target} ${src})
    list(APPEND stamps ${stamp})
  endwhile()

  foreach(line ${units})
    separate_arguments(names UNIX_COMMAND "${line}")
    list(GET names 0 first)
    set(srcs)
    foreach(t ${names})
      list(APPEND srcs ${unit_${t}})
    endforeach()
    if(srcs)
      string(REPLACE " " "-" name "${line}")
      set(stamp ${CMAKE_BINARY_DIR}/tidy/src/${name}.tidy)
      tw_add_tidy_command(${stamp} "${line} (one unit)" ${first} ${srcs})
      list(APPEND stamps ${stamp})
    endif()
  endforeach()

  math(EXPR last "${groups} - 1")
  foreach(i RANGE ${last})
    set(group${i})
  endforeach()
  list(SORT tests)
  set(i 0)
  foreach(src ${tests})
    list(APPEND group${i} ${src})
    math(EXPR i "(${i} + 1) % ${groups}")
  endforeach()
  foreach(i RANGE ${last})
    if(group${i})
      set(stamp ${CMAKE_BINARY_DIR}/tidy/tests/unit-tests-${i}.tidy)
      tw_add_tidy_command(${stamp} "tests (unit tests, group ${i})" unit_tests ${group${i}})
      list(APPEND stamps ${stamp})
    endif()
  endforeach()
  add_custom_target(tidy DEPENDS ${stamps})
endfunction()
set_property(GLOBAL PROPERTY TW_TIDY_PYTHON ${Python3_EXECUTABLE})
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tw_add_tidy_target)

add_test(NAME tidy COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target tidy)
# On a fresh tree and a small machine every file is checked here: each file
# has its own bound in tidy_file.py, this one only stops a run that hangs.
set_tests_properties(tidy PROPERTIES LABELS tidy TIMEOUT 3600)
