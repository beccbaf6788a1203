# Rasterises every SVG under assets/art to ${TL_GENERATED_DIR}/art/<same relative path>.png.
#
# 100 SVG units per world unit. Small pictures (the items a child handles and looks at closely)
# get 160 pixels per world unit, sharp on a tablet. Large ones (rooms, panels, cards, the
# character) get 112, a little above what a 2400 x 1080 phone shows (108 pixels per world unit):
# that keeps any scene's pictures within 16 MB of texture memory, and their flat shapes lose
# nothing visible on the phone. Large pictures are also palette-reduced (palette.cmake).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(TL_ART_PNGQUANT pngquant)
if(NOT TL_ART_PNGQUANT)
  message(STATUS "pngquant not found: large pictures keep full colour and the first frame decodes slower")
endif()
file(GLOB_RECURSE TL_SVGS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/*.svg)
set(TL_ART_SMALL_ZOOM 1.6)
set(TL_ART_LARGE_PERCENT 112)  # pixels per 100 SVG units
set(TL_ART_LARGE_AREA 100000)  # SVG units squared (10 square world units) from which a picture is large
set(TL_PNGS)
foreach(svg ${TL_SVGS})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/assets/art ${svg})
  string(REGEX REPLACE "\\.svg$" ".png" rel_png ${rel})
  set(png ${TL_GENERATED_DIR}/art/${rel_png})
  get_filename_component(png_dir ${png} DIRECTORY)
  set(size --zoom=${TL_ART_SMALL_ZOOM} --keep-aspect-ratio)
  set(palette)
  # The size decides the density: an edited SVG configures again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${svg})
  file(READ ${svg} head LIMIT 1000)
  if(NOT rel STREQUAL "icon.svg" AND head MATCHES "<svg[^>]* width=\"([0-9]+)[^>]* height=\"([0-9]+)")
    math(EXPR area "${CMAKE_MATCH_1} * ${CMAKE_MATCH_2}")
    if(area GREATER_EQUAL TL_ART_LARGE_AREA)
      # Whole pixels given outright: a zoom whose product is a hair over a whole number adds a
      # half-covered edge row, and an opaque room would then count as transparent.
      math(EXPR w "(${CMAKE_MATCH_1} * ${TL_ART_LARGE_PERCENT} + 50) / 100")
      math(EXPR h "(${CMAKE_MATCH_2} * ${TL_ART_LARGE_PERCENT} + 50) / 100")
      set(size --width=${w} --height=${h})
      if(TL_ART_PNGQUANT)
        set(palette COMMAND ${CMAKE_COMMAND} -DPNG=${png} -DPNGQUANT=${TL_ART_PNGQUANT} -P
                    ${CMAKE_SOURCE_DIR}/assets/art/palette.cmake)
      endif()
    endif()
  endif()
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
    COMMAND ${RSVG_CONVERT} ${size} -o ${png} ${svg}
    ${palette}
    DEPENDS ${svg} ${CMAKE_CURRENT_LIST_FILE} ${CMAKE_SOURCE_DIR}/assets/art/palette.cmake VERBATIM)
  list(APPEND TL_PNGS ${png})
endforeach()
add_custom_target(tl_art DEPENDS ${TL_PNGS})
