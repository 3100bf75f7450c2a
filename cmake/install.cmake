# Installing the program with its manual page, and the Debian package built
# from the same install rules (`cmake --install`, `cpack`).
include(GNUInstallDirs)

# The manual is installed compressed, as Debian wants it; -n keeps the name
# and time stamp out of the archive so that equal sources give equal bytes.
set(TW_MANUAL ${CMAKE_SOURCE_DIR}/doc/tunewright.1)
set(TW_MANUAL_GZ ${CMAKE_BINARY_DIR}/tunewright.1.gz)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
add_custom_command(
  OUTPUT ${TW_MANUAL_GZ}
  COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${TW_MANUAL} > ${TW_MANUAL_GZ}
  DEPENDS ${TW_MANUAL}
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(manual ALL DEPENDS ${TW_MANUAL_GZ})

install(TARGETS tunewright RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TW_MANUAL_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tunewright)
set(CPACK_PACKAGE_VENDOR "Tunewright developers")
set(CPACK_PACKAGE_CONTACT "Tunewright developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "full-screen editor for the jukebox playlist of the Ondix sound card")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tunewright edits JUKEBOX.DAT, the playlist data file of the jukebox
player that came with the Ondix sound card: load the file, page through
its songs, change, delete, add and move them, and save it back, on an
80x25, 16-colour text screen in the terminal. It can also create a new
data file. DOS drive letters are mapped onto host directories.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries (libtinfo, ALSA, the C++ runtime) are read from the
# binary by dpkg-shlibdeps, so the versions fit the machine that built it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
