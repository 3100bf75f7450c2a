# The version and its release date come from the newest heading of
# CHANGELOG.md, "## VERSION (YYYY-MM-DD)": --version, the manual page, the
# Debian package and its change log all take them from there, so that no
# release can say two things: TW_RELEASE_VERSION, and TW_DATE, the day of
# the release.
set(tw_changelog ${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md)
file(STRINGS ${tw_changelog} tw_release_heading REGEX "^## " LIMIT_COUNT 1 ENCODING UTF-8)
if(NOT tw_release_heading MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
  message(FATAL_ERROR "CHANGELOG.md: the newest heading is not "
                      "\"## MAJOR.MINOR.PATCH (YYYY-MM-DD)\": \"${tw_release_heading}\"")
endif()
set(TW_RELEASE_VERSION ${CMAKE_MATCH_1})
set(TW_DATE ${CMAKE_MATCH_2})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tw_changelog})
