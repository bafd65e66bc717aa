# Where `cmake --install` puts the game, and the Debian package CPack makes of it. The layout is
# the usual one under any prefix: the programs in bin/, the game's data in share/mossbrew/ (which
# the game finds from its own location, so the installed tree may be moved as a whole), the menu
# entry, icons, AppStream metadata and manual pages where the desktop looks for them.
include(GNUInstallDirs)

set(MOSSBREW_APP_ID org.mossbrew.Mossbrew)
set(MOSSBREW_RELEASE_DATE 2026-12-23)
set(MOSSBREW_RELEASE_DATE_RFC2822 "Wed, 23 Dec 2026 12:00:00 +0000")

# The screenshots of the store listing live on the maker's web site (build-time configuration).
set(mb_pkg_config ${CMAKE_SOURCE_DIR}/config/mossbrew.json)
if(NOT EXISTS ${mb_pkg_config})
  set(mb_pkg_config ${CMAKE_SOURCE_DIR}/config/mossbrew.example.json)
endif()
file(READ ${mb_pkg_config} mb_pkg_json)
string(JSON MOSSBREW_WEBSITE GET "${mb_pkg_json}" website)
string(REGEX REPLACE "/$" "" MOSSBREW_WEBSITE "${MOSSBREW_WEBSITE}")
string(REGEX REPLACE "^https://([^/:]+).*" "\\1" mb_pkg_host "${MOSSBREW_WEBSITE}")
# The example configuration's web site is a placeholder (example.com, .net, .org).
if(mb_pkg_host MATCHES "(^|\\.)example\\.(com|net|org)$")
  set(mb_pkg_placeholder_site ON)
endif()

# Whoever builds the package answers for it: Debian's DEBFULLNAME and DEBEMAIL when set, else the
# maker's address at its web site's host.
if(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(mb_pkg_name "$ENV{DEBFULLNAME}")
  if(mb_pkg_name STREQUAL "")
    set(mb_pkg_name "The Mossbrew developers")
  endif()
  set(mb_pkg_maintainer "${mb_pkg_name} <$ENV{DEBEMAIL}>")
else()
  set(mb_pkg_maintainer "The Mossbrew developers <packages@${mb_pkg_host}>")
endif()
# Build folders made before this still hold the old default, an address at localhost.
if(MOSSBREW_MAINTAINER STREQUAL "The Mossbrew developers <mossbrew@localhost>")
  unset(MOSSBREW_MAINTAINER CACHE)
endif()
set(MOSSBREW_MAINTAINER "${mb_pkg_maintainer}" CACHE STRING
    "Name and mail address of whoever builds the Debian package")

set(mb_pkg_out ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${MOSSBREW_APP_ID}.metainfo.xml
               ${mb_pkg_out}/${MOSSBREW_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/mossbrew.6.in ${mb_pkg_out}/mossbrew.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/mossbrew-save.6.in ${mb_pkg_out}/mossbrew-save.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${mb_pkg_out}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${mb_pkg_out}/changelog @ONLY)

install(TARGETS mossbrew mossbrew-save RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The game finds it as lib/mossbrew beside its bin/ folder, whatever the distribution's libdir.
install(TARGETS mossbrew-video mossbrew-http LIBRARY DESTINATION lib/mossbrew)
# The level sources and solutions are for building and proving levels, not for playing them.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/mossbrew
        PATTERN levels EXCLUDE)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${MOSSBREW_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${mb_pkg_out}/${MOSSBREW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${mb_pkg_out}/mossbrew.6 ${mb_pkg_out}/mossbrew-save.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${mb_pkg_out}/copyright ${mb_pkg_out}/changelog DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mossbrew)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/mossbrew-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME mossbrew.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mossbrew)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Mossbrew developers")
set(CPACK_PACKAGE_CONTACT "${MOSSBREW_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling platformer with potion brewing")
# Debian shows the description as it stands: lines within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "The heroine runs on her own through 25 levels; the player makes her jump,
fly on mana and shoot, and after every block of five levels brews a potion
from the ingredients the levels gave.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY mossbrew)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(NOT mb_pkg_placeholder_site)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MOSSBREW_WEBSITE})
endif()
# The libraries the programs link come from dpkg-shlibdeps; the fonts and Mesa are loaded at run
# time. The package uses Debian's DejaVu fonts instead of carrying a second copy of them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri | libgl1, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
# Debian's layout for a game, on the staged tree only: `cmake --install` keeps bin/ and lib/mossbrew
# under any prefix.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianLayout.cmake)
include(CPack)
