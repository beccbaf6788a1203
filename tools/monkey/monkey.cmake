# The monkey: random plausible play on the headless game with the invariants a child relies on.
# A short run is a test; scripts/monkey runs a long one in the sanitizer build.
add_executable(tl_monkey ${CMAKE_SOURCE_DIR}/tools/monkey/main.cpp)
target_link_libraries(tl_monkey PRIVATE tl_app)
add_dependencies(tl_monkey tl_assets)
if(TL_BUILD_TESTS)
  add_test(NAME monkey_short COMMAND tl_monkey --seed 7 --touches 1300)
  add_test(NAME monkey_flow COMMAND tl_monkey --seed 11 --touches 300 --flow)
  # From every 12th step of each experiment's kept input script.
  file(GLOB kept_scripts ${CMAKE_SOURCE_DIR}/tests/data/play/*.input)
  add_test(NAME monkey_checkpoints COMMAND tl_monkey --seed 13 --touches 100 --every 12 --from ${kept_scripts})
  set_tests_properties(monkey_short monkey_flow monkey_checkpoints PROPERTIES LABELS unit
                       ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
endif()
