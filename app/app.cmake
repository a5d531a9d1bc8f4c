# The game's executable: the application object, its sound and the window.
add_library(brinefall_shell STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/GameApp.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Sound.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CueTiming.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CuePlayer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/WindowScale.cpp
)
target_include_directories(brinefall_shell PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(brinefall_shell PUBLIC brinefall_ui brinefall_app_dialogs Qt6::Widgets)
# The cues go to the sound server through libpulse's asynchronous API (PulseAudio, or PipeWire's
# PulseAudio service): Qt Multimedia's sinks can wait on a stalled server for good.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(BRINEFALL_PULSE REQUIRED IMPORTED_TARGET libpulse)
target_link_libraries(brinefall_shell PRIVATE PkgConfig::BRINEFALL_PULSE Threads::Threads)

add_executable(brinefall ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(brinefall PRIVATE brinefall_shell brinefall_honor)
# Resources are compiled in; until they exist the game runs with empty sheets and no sound.
if(TARGET brinefall_res)
    target_link_libraries(brinefall PRIVATE brinefall_res)
endif()
install(TARGETS brinefall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
