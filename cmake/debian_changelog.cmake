# Writes CHANGELOG.md as a Debian change log, the form that Debian's tools
# read in /usr/share/doc/<package>/changelog.gz:
#
#   cmake -DSOURCE=CHANGELOG.md -DOUTPUT=changelog -DPACKAGE=name
#         -DMAINTAINER="name <address>" -P debian_changelog.cmake
#
# CHANGELOG.md has one "## VERSION (YYYY-MM-DD)" heading per release, newest
# first, each followed by "- " items whose further lines are indented.
file(STRINGS ${SOURCE} lines ENCODING UTF-8)
set(out "")
set(trailer "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
    set(version ${CMAKE_MATCH_1})
    execute_process(COMMAND date -u -R -d ${CMAKE_MATCH_2}
                    OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND out "${trailer}${PACKAGE} (${version}) unstable; urgency=medium\n\n")
    set(trailer "\n -- ${MAINTAINER}  ${date}\n\n")
  elseif(NOT version)
    # the title and the words before the first release
  elseif(line MATCHES "^- (.*)$")
    string(APPEND out "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  +(.*)$")
    string(APPEND out "    ${CMAKE_MATCH_1}\n")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "${SOURCE}: a release's changes are \"- \" items: ${line}")
  endif()
endforeach()
if(NOT version)
  message(FATAL_ERROR "${SOURCE}: no \"## VERSION (YYYY-MM-DD)\" heading")
endif()
string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
file(WRITE ${OUTPUT} "${out}${trailer}")
