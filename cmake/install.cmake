# Installing the program with its manual page and documents, and the Debian
# package built from the same install rules (`cmake --install`, `cpack`).
include(GNUInstallDirs)

# The manual and the change log are installed compressed, as Debian wants
# them; -n keeps the name and time stamp out of the archive so that equal
# sources give equal bytes.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
function(tw_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
endfunction()
# The manual's title line gets the version and its date (cmake/version.cmake).
set(TW_MANUAL ${CMAKE_BINARY_DIR}/tunewright.1)
configure_file(${CMAKE_SOURCE_DIR}/doc/tunewright.1.in ${TW_MANUAL} @ONLY)
set(TW_MANUAL_GZ ${CMAKE_BINARY_DIR}/tunewright.1.gz)
set(TW_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
tw_gzip(${TW_MANUAL} ${TW_MANUAL_GZ})
tw_gzip(${CMAKE_BINARY_DIR}/changelog ${TW_CHANGELOG_GZ})
# Debian's tools read the change log in their own format, made from
# CHANGELOG.md by cmake/debian_changelog.cmake.
set(TW_MAINTAINER "the Tunewright developers <>")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/CHANGELOG.md
          -DOUTPUT=${CMAKE_BINARY_DIR}/changelog -DPACKAGE=tunewright
          -DMAINTAINER=${TW_MAINTAINER} -P ${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMENT "Writing the Debian change log"
  VERBATIM)
add_custom_target(manual ALL DEPENDS ${TW_MANUAL_GZ} ${TW_CHANGELOG_GZ})

# The copyright file in Debian's machine-readable format, with the licence
# text of LICENSE (less its title and copyright line) as its last paragraph.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE tw_licence)
string(REGEX REPLACE "^MIT License\n\nCopyright \\(c\\) ([^\n]*)\n\n" "" tw_licence_text "${tw_licence}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "LICENSE does not start with the MIT licence's title and copyright line")
endif()
set(tw_copyright_holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n+$" "" tw_licence_text "${tw_licence_text}")
string(REGEX REPLACE "\n\n" "\n.\n" tw_licence_text "${tw_licence_text}")
string(REGEX REPLACE "\n" "\n " tw_licence_text "${tw_licence_text}")
set(TW_COPYRIGHT ${CMAKE_BINARY_DIR}/copyright)
file(CONFIGURE OUTPUT ${TW_COPYRIGHT} @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Tunewright

Files: *
Copyright: @tw_copyright_holder@
License: Expat

License: Expat
 @tw_licence_text@
")

install(TARGETS tunewright RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (`cmake --install --strip`, the package) also drops the
# compiler's notes in .comment and .note, which strip keeps: nothing reads
# them at run time.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tunewright\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${TW_MANUAL_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TW_COPYRIGHT} ${TW_CHANGELOG_GZ} ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/examples/drive-c/ONDIX/JUKEBOX.DAT
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# Shell completion, where bash-completion and zsh look for it by the
# command's name.
install(FILES ${CMAKE_SOURCE_DIR}/completion/tunewright.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tunewright)
install(FILES ${CMAKE_SOURCE_DIR}/completion/_tunewright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tunewright)
set(CPACK_PACKAGE_VENDOR "the Tunewright developers")
# The project has no mail address to give as the maintainer; lintian's
# complaints about that are overridden (packaging/tunewright.lintian-overrides).
set(CPACK_PACKAGE_CONTACT "the Tunewright developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "full-screen editor for the jukebox playlist of the Ondix sound card")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tunewright edits JUKEBOX.DAT, the playlist data file of the jukebox
player that came with the Ondix sound card: load the file, page through
its songs, change, delete, add and move them, and save it back, on an
80x25, 16-colour text screen in the terminal. It can also create a new
data file. DOS drive letters are mapped onto host directories or onto
FAT disk images.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries (libtinfo, ALSA, the C++ runtime) are read from the
# binary by dpkg-shlibdeps, so the versions fit the machine that built it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Disk images as drives are read and written through mtools; without it
# everything else works.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS mtools)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package_files.cmake)
set(CPACK_TW_LINTIAN_OVERRIDES ${CMAKE_SOURCE_DIR}/packaging/tunewright.lintian-overrides)
include(CPack)
