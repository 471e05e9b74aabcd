# The Debian package, built by scripts/package with CPack: the installed tree
# under /usr, its version the project's.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hasse)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Hasse developers <hasse@divisorlattice.github.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "divisor diagrams of an integer: Hasse diagrams and prime lattices")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop program that draws the Hasse diagram of the positive divisors of an\n"
    "integer N: every divisor written as its decimal number, ordered by\n"
    "divisibility, with a line wherever one divisor is another times a prime. It\n"
    "draws the divisors level by level, or as a lattice with one axis per prime.\n"
    "The command hasse-render draws the same displays into PNG, SVG or PDF files.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${HASSE_HOMEPAGE})
# Libraries come from the binaries; the fonts are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The files every Debian package carries in its documentation folder; the
# changelog is dated when the build is configured (or by SOURCE_DATE_EPOCH), to the day.
find_program(GZIP gzip REQUIRED)
string(TIMESTAMP HASSE_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND ${GZIP} -9n -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_target(hasse_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
