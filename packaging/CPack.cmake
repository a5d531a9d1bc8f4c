# The Debian package: `cpack -G DEB` in a release build folder makes brinefall_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME brinefall)
set(CPACK_PACKAGE_VENDOR Quillmoss)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quillmoss <games@quillmoss.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: sink submarines with chains of depth charges")
set(CPACK_PACKAGE_DESCRIPTION
    "Your warship sails the sea surface and drops depth charges on the
submarines, jellyfish and fire fish below. Every destroyed enemy leaves an
explosion that destroys whatever else it reaches, and each kill of such a
chain scores more than the one before. Twenty stages, six bonus items and
an honor roll of the ten best results. Menus and messages are in Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")  # native under Wayland; else Qt uses XWayland
# The Qt libraries come from the linked ELF files (dpkg-shlibdeps). What is loaded at run time
# has to be named: libpulse and SDL, which the game opens once its window is up (their versions
# those of the newest functions it calls), the X11 and Wayland platform plugins in
# qt6-qpa-plugins, a CJK font for the Chinese texts, and Qt's standard buttons' Chinese in
# qt6-translations-l10n.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS "libpulse0 (>= 0.99.1)" "libsdl2-2.0-0 (>= 2.0.18)"
            qt6-qpa-plugins fonts-wqy-microhei qt6-translations-l10n)

include(CPack)
