# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack` makes of the same tree.
include(GNUInstallDirs)

install(TARGETS inkpost inkpost-setup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages carry the project version; they are installed compressed, as
# Debian keeps them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(inkpost_man_pages inkpost.1 inkpost-setup.1 inkpost.5)
set(inkpost_man_outputs)
foreach(page ${inkpost_man_pages})
  configure_file(${CMAKE_SOURCE_DIR}/man/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
                     COMMAND ${GZIP_PROGRAM} -9 -n -f -k ${CMAKE_BINARY_DIR}/man/${page}
                     DEPENDS ${CMAKE_BINARY_DIR}/man/${page}
                     COMMENT "Compressing manual page ${page}")
  list(APPEND inkpost_man_outputs ${CMAKE_BINARY_DIR}/man/${page}.gz)
  string(REGEX MATCH "[0-9]$" section ${page})
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${inkpost_man_outputs})

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian's place for the licence and the changelog of a native package.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog
               @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND ${GZIP_PROGRAM} -9 -n -f -k ${CMAKE_BINARY_DIR}/packaging/changelog
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
                   COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME inkpost)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "news door for bulletin-board systems")
set(CPACK_PACKAGE_DESCRIPTION
    "Inkpost is a BBS door: it keeps short news messages per conference, lets a\ncaller add, list and edit them, and builds bulletin and notice files from them.\ninkpost-setup makes and checks the board's files and handles news from scripts.")
set(CPACK_PACKAGE_CONTACT "Inkpost maintainers <maintainers@inkpost.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
# dpkg-shlibdeps names the linked run-time libraries (libc6, libstdc++6);
# libtermkey1 is loaded only with a sysop's console, and libansilove1 only
# when web files are made, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl4 is named for the version whose options news import sets (7.85:
# the schemes a fetch and its redirects may use); libexpat1 comes with it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libtermkey1 (>= 0.22), libansilove1 (>= 1.2), libcurl4 (>= 7.85), libexpat1")
include(CPack)
