# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` and the Debian package: the program and its tools in bin/, the
# desktop entry, icons, manual page and launcher (packaging/), the copyright file, and
# CPack's .deb, whose dependencies dpkg-shlibdeps reads off the installed binaries.
include(GNUInstallDirs)
# As the About box has it.
set(SKELVANE_VERSION 0.1)
add_subdirectory(packaging)

set(SKELVANE_PROGRAMS skelvane skelvaned skelvane-station-sim skelvane-tnc-sim)
install(TARGETS ${SKELVANE_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Stripped as Debian strips its own packages: CPack's plain strip leaves the compilers'
# version strings in .comment.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${SKELVANE_PROGRAMS})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
")
install(PROGRAMS tools/skelvane-demo DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/skelvane)
# The licence in Debian's machine-readable form, where every package has its own.
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/skelvane)
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/skelvane/docs FILES_MATCHING PATTERN "*.png")

# The service: its unit where Debian 12 keeps the package units, its system user made
# by systemd-sysusers (or useradd) in the package's postinst, and the unit left disabled.
# The maintainer scripts are those Debian's helpers write for such a unit: stopped on
# removal, restarted on an upgrade, its links removed on a purge.
set(SKELVANE_SYSTEMD_UNIT_DIR /lib/systemd/system CACHE PATH "Where the systemd unit is installed")
set(SKELVANE_SYSUSERS_DIR /usr/lib/sysusers.d CACHE PATH "Where the sysusers.d file is installed")
install(FILES packaging/skelvane.service DESTINATION ${SKELVANE_SYSTEMD_UNIT_DIR})
# Not in effect until the operator copies it into /etc/systemd/system/skelvane.service.d/.
install(FILES packaging/skelvane-aprs-is.conf DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/skelvane/examples
        RENAME aprs-is.conf)
install(FILES packaging/skelvane-mqtt-lan.conf DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/skelvane/examples
        RENAME mqtt-lan.conf)
install(FILES packaging/skelvane.sysusers DESTINATION ${SKELVANE_SYSUSERS_DIR} RENAME skelvane.conf)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/packaging/postinst
    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/prerm ${CMAKE_CURRENT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(SKELVANE_PACKAGE_MAINTAINER "Skelvane developers <skelvane@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skelvane)
set(CPACK_PACKAGE_VERSION ${SKELVANE_VERSION})
set(CPACK_PACKAGE_VENDOR "Skelvane developers")
set(CPACK_PACKAGE_CONTACT ${SKELVANE_PACKAGE_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "home weather station and APRS weather reports for radio amateurs")
# The summary is the synopsis line; this is the extended description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Skelvane runs the home weather station of an amateur-radio station and
reports its weather on the air. It finds the station and a packet-radio TNC
on the serial ports COM1 to COM4 (USB serial adapters included), shows the
live readings, keeps five-minute statistics of today and yesterday, saves
every day to its own day file, and sends APRS weather reports and beacons
through the TNC.
.
A station simulator, a TNC simulator and a demo launcher that runs the
program against them are included.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SKELVANE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The service unit's reload runs /bin/kill, which a minimal Debian root lacks; the web
# page's server library, the name resolver's, the archive's database and the MQTT
# client's are loaded at run time, so shlibdeps does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "procps, libmicrohttpd12, libc-ares2, libsqlite3-0, libmosquitto1")
# Not libraries, so not found by shlibdeps: the metric-compatible face the window's
# layout is measured in, the sans face fontconfig gives for the readouts (without it a
# machine that has only Liberation gets its monospaced face), and what the demo uses
# when there is no display.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xvfb, xauth, x11-apps, imagemagick")
include(CPack)
