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

if(PROJECT_IS_TOP_LEVEL)
    include(${CMAKE_CURRENT_LIST_DIR}/CPack.cmake)
endif()
