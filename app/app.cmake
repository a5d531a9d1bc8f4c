# The game's executable: the application object, the window's services, the sound and the window.
add_library(brinefall_shell STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/AppServices.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CommandLine.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/GameApp.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Sound.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CueTiming.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CuePlayer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/FontWarmUp.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/StartUp.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/WindowScale.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Settings.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Language.cpp
)
target_include_directories(brinefall_shell PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(brinefall_shell PUBLIC brinefall_ui brinefall_ui_replay brinefall_app_dialogs Qt6::Widgets)
# --version answers with the project's version.
target_compile_definitions(brinefall_shell PRIVATE BRINEFALL_VERSION="${PROJECT_VERSION}")
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# The cues go to the sound server through libpulse's asynchronous API (PulseAudio, or PipeWire's
# PulseAudio service): Qt Multimedia's sinks can wait on a stalled server for good. The player's
# thread opens the library once the game runs, so only its headers are needed here.
pkg_check_modules(BRINEFALL_PULSE REQUIRED libpulse)
target_include_directories(brinefall_shell PRIVATE ${BRINEFALL_PULSE_INCLUDE_DIRS})
target_compile_options(brinefall_shell PRIVATE ${BRINEFALL_PULSE_CFLAGS_OTHER})
# Start-up tries the X11 display itself before Qt does, to fail with one line of its own, and
# sets fontconfig up meanwhile (Qt's own font database uses it and loads it anyway).
pkg_check_modules(APP_XCB REQUIRED IMPORTED_TARGET xcb)
pkg_check_modules(APP_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(brinefall_shell PRIVATE PkgConfig::APP_XCB PkgConfig::APP_FONTCONFIG Threads::Threads)

add_executable(brinefall ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(brinefall PRIVATE brinefall_shell brinefall_honor)
# Pictures, icons and sounds are compiled in.
target_link_libraries(brinefall PRIVATE brinefall_res)
install(TARGETS brinefall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
