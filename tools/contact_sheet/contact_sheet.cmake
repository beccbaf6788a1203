# The contact-sheet maker: the sheet's painting and frame plan as a library (the unit tests link it
# too) and the command-line tool that scripts/sheets drives. The sheets themselves are made only by
# that script, never by a test run.
add_library(tl_contact_sheet_core STATIC ${CMAKE_SOURCE_DIR}/tools/contact_sheet/sheet.cpp)
target_include_directories(tl_contact_sheet_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tl_contact_sheet_core PUBLIC tl_platform)
add_executable(tl_contact_sheet ${CMAKE_SOURCE_DIR}/tools/contact_sheet/main.cpp)
target_link_libraries(tl_contact_sheet PRIVATE tl_contact_sheet_core)
if(TARGET tl_unit_tests)
  target_link_libraries(tl_unit_tests PRIVATE tl_contact_sheet_core)
endif()
