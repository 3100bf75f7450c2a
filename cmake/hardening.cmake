# Debian's hardening flags for release builds and the package: fortified C
# library calls, a strong stack protector, a read-only relocation table bound
# at start (relro, now) and a position-independent executable. Taken from
# dpkg-buildflags where it exists, so that the flags follow the Debian
# release; the same set is written out otherwise. Debug, sanitizer and fuzz
# builds go without: the fortified calls need optimisation, and the
# sanitizers bring checks of their own.
set(tw_harden_default ON)
if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR TW_SANITIZE OR TW_FUZZ)
  set(tw_harden_default OFF)
endif()
option(TW_HARDEN "Build with Debian's hardening flags" ${tw_harden_default})
if(NOT TW_HARDEN)
  return()
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(tw_${kind} UNIX_COMMAND "${out}")
  endforeach()
  # The build type chooses optimisation and debug information; the prefix
  # map of the directory dpkg-buildflags ran in would only confuse debuggers.
  list(FILTER tw_CXXFLAGS EXCLUDE REGEX "^-(g|O.*|ffile-prefix-map=.*)$")
else()
  set(tw_CPPFLAGS -D_FORTIFY_SOURCE=2)
  set(tw_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
  set(tw_LDFLAGS -Wl,-z,relro -Wl,-z,now)
endif()
add_compile_options(${tw_CPPFLAGS} ${tw_CXXFLAGS})
add_link_options(${tw_LDFLAGS})

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
string(JOIN " " tw_flags ${tw_CPPFLAGS} ${tw_CXXFLAGS} ${tw_LDFLAGS})
message(STATUS "Hardening flags: ${tw_flags} -fPIE -pie")
