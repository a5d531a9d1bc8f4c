# The play field's own Wayland present path: our shared-memory buffers on a subsurface of Qt's
# window. It needs libwayland-client and Qt's platform headers (for the window's wl_surface);
# without them the field keeps Qt's painting under Wayland.
target_sources(brinefall_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/TitleBar.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/WaylandGlobals.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/WaylandPresent.cpp)
pkg_check_modules(WAYLAND_CLIENT QUIET IMPORTED_TARGET wayland-client)
set(brinefall_qt_platform_headers OFF)
if(TARGET Qt6::GuiPrivate)
    get_target_property(_gui_private_dirs Qt6::GuiPrivate INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS _gui_private_dirs)
        if(EXISTS "${dir}/qpa/qplatformnativeinterface.h")
            set(brinefall_qt_platform_headers ON)
        endif()
    endforeach()
endif()
if(WAYLAND_CLIENT_FOUND AND brinefall_qt_platform_headers)
    target_link_libraries(brinefall_ui PRIVATE PkgConfig::WAYLAND_CLIENT Qt6::GuiPrivate)
    target_compile_definitions(brinefall_ui PRIVATE BRINEFALL_HAVE_WAYLAND_PRESENT=1)
else()
    message(STATUS "Wayland present path: off (needs libwayland-dev and qt6-base-private-dev)")
    target_compile_definitions(brinefall_ui PRIVATE BRINEFALL_HAVE_WAYLAND_PRESENT=0)
endif()
