# Where a Linux desktop finds the game: its menu entry, its icon at every size and the
# software-centre description. The executables install themselves next to their targets.
set(BRINEFALL_APP_ID org.quillmoss.Brinefall)
set(BRINEFALL_ICON_SIZES 16 32 48 64 128 256)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${BRINEFALL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${BRINEFALL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icons are made by the asset generators and kept in the tree.
foreach(size ${BRINEFALL_ICON_SIZES})
    install(FILES ${PROJECT_SOURCE_DIR}/res/icons/brinefall-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME brinefall.png)
endforeach()

# The manual page and the package's changelog, compressed as Debian wants them (-n: no name or
# time stamp, so that the same source gives the same package); the licence beside them.
find_program(BRINEFALL_GZIP gzip REQUIRED)
set(brinefall_docs "")
foreach(doc brinefall.6 changelog)
    set(packed ${CMAKE_CURRENT_BINARY_DIR}/packaging/${doc}.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
        COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" sh ${BRINEFALL_GZIP}
                ${CMAKE_CURRENT_LIST_DIR}/${doc} ${packed}
        DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${doc}
        VERBATIM)
    list(APPEND brinefall_docs ${packed})
endforeach()
add_custom_target(brinefall_docs ALL DEPENDS ${brinefall_docs})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/brinefall.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# lintian from Debian 13 on relays AppStream 1.0's validation, which asks for a homepage the
# project does not have (see lintian-overrides). Debian 12's lintian does not know that tag and
# calls an override of it an error, so only packages built on Debian 13 or later, whose
# dependencies are that release's anyway, carry the override.
set(lintian_override OFF)
if(EXISTS /etc/os-release)
    file(STRINGS /etc/os-release os_id REGEX "^ID=")
    file(STRINGS /etc/os-release os_version REGEX "^VERSION_ID=")
    if(os_id MATCHES "^ID=\"?debian\"?$")
        if(NOT os_version MATCHES "^VERSION_ID=\"?([0-9]+)" OR CMAKE_MATCH_1 GREATER_EQUAL 13)
            set(lintian_override ON)
        endif()
    endif()
endif()
if(lintian_override)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME brinefall)
endif()

if(PROJECT_IS_TOP_LEVEL)
    include(${CMAKE_CURRENT_LIST_DIR}/CPack.cmake)
endif()
