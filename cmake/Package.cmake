# `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install` installs,
# below /usr. Its library dependencies come from dpkg-shlibdeps; its scripts reload the udev
# rules so that the installed rule takes effect at once.
set(CPACK_PACKAGE_NAME "mousecfg")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Mouse Configurator developers")
set(CPACK_PACKAGE_CONTACT "The Mouse Configurator developers <mousecfg@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration utility for gaming mice")
# The extended description: dpkg shows each line indented by one space, and lines stay within
# 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Sets the DPI stages, report rate, buttons, macros, lighting and profiles\n"
    "of a family of gaming mice attached by USB cable or 2.4 GHz receiver:\n"
    "a desktop program (mousecfg) and a command-line tool (mousectl).\n"
    "A udev rule gives the user at the seat access to the mice.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.example.com/mousecfg/")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(MOUSECFG_BUILD_UI)
    # Qt loads its display plug-ins at run time, out of dpkg-shlibdeps' sight.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
    # qt6-wayland lets the window run natively on Wayland; without it Qt falls back to Xwayland.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, qt6-wayland")
endif()
# Everything `cmake --install` puts down except the GNOME Shell extension's link, which the
# maintainer scripts make for the shell installed (and remake, through the trigger, when the
# gnome-shell package changes).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_SOURCE_DIR}/dist/debian/postinst;${CMAKE_SOURCE_DIR}/dist/debian/postrm;${CMAKE_SOURCE_DIR}/dist/debian/triggers")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
