# The game's executable: the application object, its sound and the window.
add_library(brinefall_shell STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/GameApp.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Sound.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CueTiming.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/WindowScale.cpp
)
target_include_directories(brinefall_shell PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(brinefall_shell PUBLIC brinefall_ui brinefall_app_dialogs Qt6::Widgets Qt6::Multimedia)

add_executable(brinefall ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(brinefall PRIVATE brinefall_shell brinefall_honor)
# Pictures, icons and sounds are compiled in.
target_link_libraries(brinefall PRIVATE brinefall_res)
install(TARGETS brinefall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
