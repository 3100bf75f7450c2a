# Run by CPack while it stages the package (CPACK_INSTALL_SCRIPTS): the files
# that belong to the Debian package only, not to `make install`. DESTDIR is
# the staging directory, which file(INSTALL) puts in front.
file(INSTALL ${CPACK_TW_LINTIAN_OVERRIDES}
     DESTINATION ${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides
     RENAME tunewright PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
