# scenefmt: the layout of the scene, prefab, build-list and particle files, as a library (the unit
# tests link it too) and the command-line tool. tests/CMakeLists.txt checks the game's files with it.
add_library(tl_scenefmt_core STATIC
  ${CMAKE_SOURCE_DIR}/tools/scenefmt/layout.cpp
  ${CMAKE_SOURCE_DIR}/tools/scenefmt/run.cpp)
target_include_directories(tl_scenefmt_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tl_scenefmt_core PUBLIC nlohmann_json::nlohmann_json)
add_executable(scenefmt ${CMAKE_SOURCE_DIR}/tools/scenefmt/main.cpp)
target_link_libraries(scenefmt PRIVATE tl_scenefmt_core)
