# The race soak: the bottle car's race played for a long time at headless speed, with the figures
# of what the engine holds printed as it goes. A tool run, not a test.
add_executable(tl_race_soak ${CMAKE_SOURCE_DIR}/tools/race_soak/main.cpp)
target_link_libraries(tl_race_soak PRIVATE tl_app)
add_dependencies(tl_race_soak tl_assets)
