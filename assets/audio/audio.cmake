# Effect clips synthesised from recipes, spoken clips from espeak-ng, into ${TL_GENERATED_DIR}/audio:
# fx/NN.wav from assets/audio/fx/NN.txt, task/NN.wav from line NN (counting from 0) of task_lines.txt.
set(TL_FX_CLIPS 28)
set(TL_TASK_CLIPS 15)
set(TL_TASK_VOICE -v en-us+f3 -s 140 -p 60)  # a bright, friendly, unhurried voice

# sfxgen: the synthesiser as a library (the unit tests link it too) and the command-line tool,
# which also reads and writes WAV files with the engine's own reader.
add_library(tl_sfxgen_core STATIC
  ${CMAKE_SOURCE_DIR}/tools/sfxgen/recipe.cpp
  ${CMAKE_SOURCE_DIR}/tools/sfxgen/synth.cpp
  ${CMAKE_SOURCE_DIR}/tools/sfxgen/clip_ops.cpp)
target_include_directories(tl_sfxgen_core PUBLIC ${CMAKE_SOURCE_DIR})
add_executable(sfxgen ${CMAKE_SOURCE_DIR}/tools/sfxgen/main.cpp ${CMAKE_SOURCE_DIR}/src/platform/audio/wav.cpp)
target_include_directories(sfxgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(sfxgen PRIVATE tl_sfxgen_core)

set(TL_AUDIO_OUTPUTS)

# Effect clips, one recipe each.
set(fx_dir ${TL_GENERATED_DIR}/audio/fx)
math(EXPR last_fx "${TL_FX_CLIPS} - 1")
foreach(i RANGE ${last_fx})
  string(LENGTH "${i}" digits)
  if(digits EQUAL 1)
    set(i "0${i}")
  endif()
  set(recipe ${CMAKE_SOURCE_DIR}/assets/audio/fx/${i}.txt)
  if(NOT EXISTS ${recipe})
    message(FATAL_ERROR "Effect clip ${i} has no recipe: ${recipe}")
  endif()
  add_custom_command(OUTPUT ${fx_dir}/${i}.wav
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fx_dir}
    COMMAND sfxgen render ${recipe} ${fx_dir}/${i}.wav
    DEPENDS ${recipe} sfxgen
    COMMENT "Synthesising effect clip ${i}" VERBATIM)
  list(APPEND TL_AUDIO_OUTPUTS ${fx_dir}/${i}.wav)
endforeach()

# Spoken clips: espeak-ng reads the line, sfxgen trims the silence around it, normalises it to
# -3 dBFS and fades its ends.
find_program(ESPEAK_NG espeak-ng REQUIRED)
set(task_lines_file ${CMAKE_SOURCE_DIR}/assets/audio/task_lines.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${task_lines_file})
file(READ ${task_lines_file} task_text)
if(task_text MATCHES "[;\\[\\]]")
  message(FATAL_ERROR "${task_lines_file}: lines may not hold ';', '[' or ']'")
endif()
string(REGEX REPLACE "\r?\n$" "" task_text "${task_text}")
string(REPLACE "\n" ";" task_lines "${task_text}")
list(LENGTH task_lines task_count)
if(NOT task_count EQUAL TL_TASK_CLIPS)
  message(FATAL_ERROR "${task_lines_file}: ${task_count} lines, one per spoken clip (${TL_TASK_CLIPS}) needed")
endif()
set(task_dir ${TL_GENERATED_DIR}/audio/task)
set(task_raw_dir ${CMAKE_CURRENT_BINARY_DIR}/audio_raw)
math(EXPR last_task "${TL_TASK_CLIPS} - 1")
foreach(i RANGE ${last_task})
  list(GET task_lines ${i} line)
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    message(FATAL_ERROR "${task_lines_file}: line ${i} (counting from 0) is empty")
  endif()
  string(LENGTH "${i}" digits)
  set(nn ${i})
  if(digits EQUAL 1)
    set(nn "0${i}")
  endif()
  add_custom_command(OUTPUT ${task_dir}/${nn}.wav
    COMMAND ${CMAKE_COMMAND} -E make_directory ${task_dir} ${task_raw_dir}
    COMMAND ${ESPEAK_NG} ${TL_TASK_VOICE} -w ${task_raw_dir}/${nn}.wav "${line}"
    COMMAND sfxgen post ${task_raw_dir}/${nn}.wav ${task_dir}/${nn}.wav --peak -3 --floor -40 --pad 0.02 --fade 0.005
    DEPENDS ${task_lines_file} sfxgen
    COMMENT "Speaking task clip ${nn}: ${line}" VERBATIM)
  list(APPEND TL_AUDIO_OUTPUTS ${task_dir}/${nn}.wav)
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/voice.cmake)
add_custom_target(tl_audio DEPENDS ${TL_AUDIO_OUTPUTS})
