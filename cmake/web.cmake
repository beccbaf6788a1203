# The browser build (emscripten, configured with emcmake): the desktop's engine, renderer, sound and
# game code on the web host, its files preloaded into emscripten's file system, and the site around it.
#
# Pictures and sounds are taken from a native build (TL_WEB_GENERATED_FROM): the sound synthesiser
# is a build-time tool that must run on this machine, not in the browser. Output: build/<dir>/site/.

set(TL_WEB_GENERATED_FROM "" CACHE PATH "generated/ folder of a native build: pictures and sounds")
set(TL_WEB_HOST_INCLUDE "/usr/include" CACHE PATH "Where this machine's nlohmann/ and stb/ headers live")
set(TL_FONT_PATH "/usr/share/fonts/truetype/andika/Andika-Regular.ttf" CACHE FILEPATH "Narration font")
if(NOT IS_DIRECTORY "${TL_WEB_GENERATED_FROM}/art" OR NOT IS_DIRECTORY "${TL_WEB_GENERATED_FROM}/audio")
  message(FATAL_ERROR "TL_WEB_GENERATED_FROM must name a native build's generated/ folder with art/ and audio/ "
                      "(build it first: cmake --build --preset release --target tl_assets); got '${TL_WEB_GENERATED_FROM}'")
endif()
find_program(TL_PYFTSUBSET pyftsubset REQUIRED)
find_program(TL_PNGQUANT pngquant)
if(NOT TL_PNGQUANT)
  message(WARNING "pngquant not found: pictures go to the browser uncompressed (about three times the download)")
endif()

# TL_WEB_OPT in any build type (set on the target below): the level the download size was measured at.
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "")

set(TL_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(TL_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)  # becomes the root of the preloaded file system

# --- the game's files ------------------------------------------------------------------------
# Scenes, prefabs and particle presets as written; pictures palette-reduced (flat art loses
# nothing visible, and the download shrinks to about a third); sounds as encoded (the .ogg files,
# not the WAVs they were made from); the font cut down to the characters the game's font code covers.
#
# Packages: the first (tinkerlab.data, preloaded before the program starts) holds the scene files,
# the font and the pictures and sounds of the loading, menu and selection scenes; every experiment's
# own pictures and sounds are a package of their own under site/packages/, with those several
# experiments share in "shared", fetched by the program when they are needed (src/app/web/). The
# split comes from the scene files (tools/scenepack), planned again whenever one changes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(tl_scenepack ${CMAKE_SOURCE_DIR}/tools/scenepack/scenepack.py)
set(tl_plan ${CMAKE_BINARY_DIR}/packages-plan.cmake)
file(GLOB_RECURSE tl_scene_inputs CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/assets/scenes/*.json ${CMAKE_SOURCE_DIR}/assets/particles/*.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tl_scene_inputs} ${tl_scenepack}
             ${CMAKE_SOURCE_DIR}/tools/voicelines/voicelines.py)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${tl_scenepack} plan --scenes ${CMAKE_SOURCE_DIR}/assets/scenes
          --particles ${CMAKE_SOURCE_DIR}/assets/particles --generated ${TL_WEB_GENERATED_FROM}
          --cmake ${tl_plan} --json ${CMAKE_BINARY_DIR}/packages-plan.json
  RESULT_VARIABLE tl_plan_result ERROR_VARIABLE tl_plan_error)
if(NOT tl_plan_result EQUAL 0)
  message(FATAL_ERROR "The browser build's packages could not be planned: ${tl_plan_error}")
endif()
include(${tl_plan})

set(TL_PACKED_DIR ${CMAKE_BINARY_DIR}/packed)  # the experiments' files, before they are packed
set(TL_STAGED)

file(GLOB_RECURSE tl_web_data RELATIVE ${CMAKE_SOURCE_DIR}/assets CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/assets/scenes/*.json ${CMAKE_SOURCE_DIR}/assets/particles/*.json)
# The text tables the game reads; their back-translations (text/back/) are for review only.
file(GLOB tl_web_texts RELATIVE ${CMAKE_SOURCE_DIR}/assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/text/*.json)
list(REMOVE_ITEM tl_web_texts text/en.json)  # English is the scene files' own
foreach(rel ${tl_web_texts})
  set(out ${TL_STAGE_DIR}/assets/${rel})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TL_STAGE_DIR}/assets/text
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/texts/web_table.py ${CMAKE_SOURCE_DIR}/assets/${rel} ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/${rel} ${CMAKE_SOURCE_DIR}/tools/texts/web_table.py VERBATIM)
  list(APPEND TL_STAGED ${out})
endforeach()
foreach(rel ${tl_web_data})
  set(out ${TL_STAGE_DIR}/assets/${rel})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/${rel} ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/${rel} VERBATIM)
  list(APPEND TL_STAGED ${out})
endforeach()

# One picture or sound (a package path, generated/...) into `root`, made ready for the browser.
function(tl_web_asset path root out_var)
  set(out ${root}/${path})
  string(REGEX REPLACE "^generated/" "" rel ${path})
  set(in ${TL_WEB_GENERATED_FROM}/${rel})
  get_filename_component(out_dir ${out} DIRECTORY)
  if(path MATCHES "\\.png$")
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${CMAKE_COMMAND} -DIN=${in} -DOUT=${out} -DPNGQUANT=${TL_PNGQUANT} -P ${CMAKE_SOURCE_DIR}/cmake/web_picture.cmake
      DEPENDS ${in} ${CMAKE_SOURCE_DIR}/cmake/web_picture.cmake VERBATIM)
  else()
    add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy ${in} ${out} DEPENDS ${in} VERBATIM)
  endif()
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()

foreach(path ${TL_PKG_FIRST})
  if(path STREQUAL "generated/art/icon.png")  # the page's icon, not the game's
    continue()
  endif()
  tl_web_asset(${path} ${TL_STAGE_DIR} out)
  list(APPEND TL_STAGED ${out})
endforeach()

set(tl_package_files)
foreach(name ${TL_PKG_NAMES})
  set(inputs)
  foreach(path ${TL_PKG_${name}})
    tl_web_asset(${path} ${TL_PACKED_DIR} out)
    list(APPEND inputs ${out})
  endforeach()
  set(pkg ${TL_SITE_DIR}/packages/${name}.data)
  add_custom_command(OUTPUT ${pkg}
    COMMAND ${Python3_EXECUTABLE} ${tl_scenepack} pack --root ${TL_PACKED_DIR} --out ${pkg} ${TL_PKG_${name}}
    DEPENDS ${inputs} ${tl_scenepack} VERBATIM)
  list(APPEND tl_package_files ${pkg})
endforeach()

# Which packages each scene needs, with their sizes and a hash of each, for the program: the hash
# goes into the address, so a new build's package is never mistaken for an old one's.
set(tl_package_list ${TL_STAGE_DIR}/packages.json)
add_custom_command(OUTPUT ${tl_package_list}
  COMMAND ${CMAKE_COMMAND} -DPLAN=${CMAKE_BINARY_DIR}/packages-plan.json -DSITE=${TL_SITE_DIR} -DOUT=${tl_package_list}
          -P ${CMAKE_SOURCE_DIR}/cmake/web_packages.cmake
  DEPENDS ${tl_package_files} ${CMAKE_BINARY_DIR}/packages-plan.json ${CMAKE_SOURCE_DIR}/cmake/web_packages.cmake
  VERBATIM)
list(APPEND TL_STAGED ${tl_package_list})

set(tl_font ${TL_STAGE_DIR}/font/andika.ttf)
add_custom_command(OUTPUT ${tl_font}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TL_STAGE_DIR}/font
  COMMAND ${TL_PYFTSUBSET} ${TL_FONT_PATH} --unicodes=U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201D,U+2022,U+2026,U+0400-045F
          --output-file=${tl_font}
  DEPENDS ${TL_FONT_PATH} VERBATIM)
list(APPEND TL_STAGED ${tl_font})

# Files an earlier plan staged or packed and this one does not: the preloaded file system takes the
# whole stage folder, and the site should hold no package nobody asks for.
file(GLOB_RECURSE tl_stage_now ${TL_STAGE_DIR}/* ${TL_SITE_DIR}/packages/*)
list(REMOVE_ITEM tl_stage_now ${TL_STAGED} ${tl_package_files})
if(tl_stage_now)
  file(REMOVE ${tl_stage_now})
endif()

set(tl_stage_stamp ${CMAKE_BINARY_DIR}/stage.stamp)
add_custom_command(OUTPUT ${tl_stage_stamp} COMMAND ${CMAKE_COMMAND} -E touch ${tl_stage_stamp} DEPENDS ${TL_STAGED})
add_custom_target(tl_web_stage DEPENDS ${tl_stage_stamp})

# --- the program -----------------------------------------------------------------------------
# The same sources as the desktop program, with the web host in place of SDL2 and the headless
# host; one executable, since the native build already holds the layers to their dependency rule.
file(GLOB_RECURSE tl_web_src CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/core/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/scene/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/tween/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/routine/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/input/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/render/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/audio/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/settings/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/ads/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/engine/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/text/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/host/web/*.cpp
  ${CMAKE_SOURCE_DIR}/src/shell/*.cpp ${CMAKE_SOURCE_DIR}/src/framework/*.cpp ${CMAKE_SOURCE_DIR}/src/experiments/*.cpp)
add_executable(tinkerlab ${tl_web_src} ${CMAKE_SOURCE_DIR}/src/app/game.cpp ${CMAKE_SOURCE_DIR}/src/app/web/main.cpp
               ${CMAKE_SOURCE_DIR}/src/app/web/web_packages.cpp)
add_dependencies(tinkerlab tl_web_stage)

# Only nlohmann/ of this machine's headers: the rest of /usr/include (glibc's) breaks the wasm sysroot.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include)
file(CREATE_LINK ${TL_WEB_HOST_INCLUDE}/nlohmann ${CMAKE_BINARY_DIR}/include/nlohmann SYMBOLIC)
target_include_directories(tinkerlab PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_include_directories(tinkerlab SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/include ${TL_WEB_HOST_INCLUDE}/stb)
target_compile_definitions(tinkerlab PRIVATE
  TL_SOURCE_ASSETS="/assets" TL_GENERATED_ASSETS="/generated" TL_FONT_PATH="/font/andika.ttf")
# The optimisation level, to weigh the program's size against its speed. Measured with
# emscripten 3.1.6: -Oz makes the wasm 13 % smaller than -O2 (412 KB gzip against 474) and
# passes every browser test, but its first frame comes later (618 ms against 435 on a first
# visit, 289 against 211 on a later one, in headless Chromium): -O2 stays, since the first frame
# is what a child waits for and 62 KB is a fraction of a second on a phone's network.
set(TL_WEB_OPT -O2 CACHE STRING "emscripten optimisation level of the web program")
target_compile_options(tinkerlab PRIVATE ${TL_WEB_OPT} -fexceptions -Wno-deprecated-experimental-coroutine)
target_link_options(tinkerlab PRIVATE
  ${TL_WEB_OPT} -fexceptions -lopenal
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_tl_probe -sEXPORTED_RUNTIME_METHODS=ccall
  --pre-js ${CMAKE_SOURCE_DIR}/web/packages.js "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/speech.js"
  --preload-file ${TL_STAGE_DIR}@/)
set_target_properties(tinkerlab PROPERTIES
  SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TL_SITE_DIR}
  LINK_DEPENDS "${tl_stage_stamp};${CMAKE_SOURCE_DIR}/web/packages.js;${CMAKE_SOURCE_DIR}/web/speech.js"
  # emcc's JavaScript optimiser needs Debian's node modules (acorn).
  RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# --- the site --------------------------------------------------------------------------------
# The page, its manifest and icon, and a service worker whose cache name is a hash of what it
# caches, so a new build replaces the old cache on the next visit.
set(tl_page_files closed.html style.css manifest.webmanifest)
set(tl_site_outputs)
foreach(f ${tl_page_files})
  add_custom_command(OUTPUT ${TL_SITE_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${TL_SITE_DIR}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f} VERBATIM)
  list(APPEND tl_site_outputs ${TL_SITE_DIR}/${f})
endforeach()
add_custom_command(OUTPUT ${TL_SITE_DIR}/icon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${TL_WEB_GENERATED_FROM}/art/icon.png ${TL_SITE_DIR}/icon.png
  DEPENDS ${TL_WEB_GENERATED_FROM}/art/icon.png VERBATIM)
find_program(TL_RSVG_CONVERT rsvg-convert REQUIRED)
add_custom_command(OUTPUT ${TL_SITE_DIR}/icon-192.png
  COMMAND ${TL_RSVG_CONVERT} --width=192 --height=192 -o ${TL_SITE_DIR}/icon-192.png ${CMAKE_SOURCE_DIR}/assets/art/icon.svg
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/icon.svg VERBATIM)
list(APPEND tl_site_outputs ${TL_SITE_DIR}/icon.png ${TL_SITE_DIR}/icon-192.png)
# The page carries its build's id, the name of the manifest of lengths and hashes it checks the
# downloads against; written once the program and the packages are final.
add_custom_command(OUTPUT ${TL_SITE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -DSITE=${TL_SITE_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/index.html
          -P ${CMAKE_SOURCE_DIR}/cmake/web_manifest.cmake
  DEPENDS tinkerlab ${tl_package_files} ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/cmake/web_manifest.cmake
  VERBATIM)
list(APPEND tl_site_outputs ${TL_SITE_DIR}/index.html)
add_custom_command(OUTPUT ${TL_SITE_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${TL_SITE_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js
          -P ${CMAKE_SOURCE_DIR}/cmake/web_worker.cmake
  DEPENDS tinkerlab ${tl_site_outputs} ${tl_package_files} ${CMAKE_SOURCE_DIR}/web/sw.js
          ${CMAKE_SOURCE_DIR}/cmake/web_worker.cmake
  VERBATIM)
add_custom_target(tl_site ALL DEPENDS ${TL_SITE_DIR}/sw.js)
