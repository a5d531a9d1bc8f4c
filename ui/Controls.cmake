# The controls need no toolkit: the simulator drives them too, with or without the window.
add_library(brinefall_controls STATIC ${CMAKE_CURRENT_LIST_DIR}/Controls.cpp)
target_include_directories(brinefall_controls PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(brinefall_controls PUBLIC brinefall_game)
