# Rasterises every SVG under assets/art to ${TL_GENERATED_DIR}/art/<same relative path>.png.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
file(GLOB_RECURSE TL_SVGS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/*.svg)
set(TL_PNGS)
foreach(svg ${TL_SVGS})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/assets/art ${svg})
  string(REGEX REPLACE "\\.svg$" ".png" rel_png ${rel})
  set(png ${TL_GENERATED_DIR}/art/${rel_png})
  get_filename_component(png_dir ${png} DIRECTORY)
  # 100 SVG units per world unit, 160 pixels per world unit.
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
    COMMAND ${RSVG_CONVERT} --zoom=1.6 --keep-aspect-ratio -o ${png} ${svg}
    DEPENDS ${svg} VERBATIM)
  list(APPEND TL_PNGS ${png})
endforeach()
add_custom_target(tl_art DEPENDS ${TL_PNGS})
