# cmake --install: both programs keep their build layout (txp/txp beside hakobu32, each help
# page beside its program) in lib/hakobu/, with links in bin/; manual pages, the print
# program's desktop entry, the README and the sample race in the usual places.
# cpack builds a .deb of the same tree.
include(GNUInstallDirs)
# Installing (and cpack) needs the programs and their help, not every test program.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(HAKOBU_PROGRAM_DIR lib/hakobu)

install(TARGETS hakobu32 RUNTIME DESTINATION ${HAKOBU_PROGRAM_DIR})
install(TARGETS txp RUNTIME DESTINATION ${HAKOBU_PROGRAM_DIR}/txp)
install(FILES ${PROJECT_SOURCE_DIR}/results/app/hakobu32.html ${CMAKE_BINARY_DIR}/bin/hakobu32.txt
        DESTINATION ${HAKOBU_PROGRAM_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/print/ui/txp.html ${CMAKE_BINARY_DIR}/bin/txp/txp.txt
        DESTINATION ${HAKOBU_PROGRAM_DIR}/txp)
install(FILES ${CMAKE_BINARY_DIR}/man/hakobu32.1 ${CMAKE_BINARY_DIR}/man/txp.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/txp.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/sample-race
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The links in bin/ resolve to the programs, which find their folder (and so their help
# page and txp/txp) through /proc/self/exe.
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK ../${HAKOBU_PROGRAM_DIR}/hakobu32 \"\${bin}/hakobu32\" SYMBOLIC)
  file(CREATE_LINK ../${HAKOBU_PROGRAM_DIR}/txp/txp \"\${bin}/txp\" SYMBOLIC)
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hakobu)
set(CPACK_PACKAGE_VERSION 3.74.0)
set(CPACK_PACKAGE_CONTACT "hakobu maintainers <hakobu@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Results of relay road races (ekiden): hakobu32 and its print program txp")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, libpcre2-8-0, libncursesw6, libtinfo6, libqt6core6, libqt6gui6, libqt6widgets6, libqt6printsupport6, fonts-ipafont-gothic, fonts-ipafont-mincho")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups, printer-driver-cups-pdf, nano, less, man-db, xdg-utils")
find_program(DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_PROGRAM)
  # Versioned library dependencies, added to the list above.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
