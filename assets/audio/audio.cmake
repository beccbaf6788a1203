# Effect clips synthesised from recipes, spoken clips from espeak-ng, into ${TL_GENERATED_DIR}/audio:
# fx/NN.wav from assets/audio/fx/NN.txt, task/NN.wav from line NN (counting from 0) of task_lines.txt.
# Each WAV is then encoded to the NN.ogg beside it, which is what the game loads and ships; the WAV
# stays as the build's intermediate (the synthesiser's tests judge it).
set(TL_FX_CLIPS 28)
set(TL_TASK_CLIPS 15)
set(TL_TASK_VOICE -v en-us+f3 -s 140 -p 60)  # a bright, friendly, unhurried voice

# Vorbis quality (oggenc -q) by kind of clip, at our 22050 Hz mono. The small synthetic effects show
# the codec's noise first (the bubble plip gains 9 dB of hiss between 4 and 8 kHz at 0, 4 dB at 1,
# 3 dB at 2, for 10 KB more in all than 1); espeak-ng's speech holds little above 5 kHz and gains
# under 0.5 dB there at 1.
set(TL_FX_QUALITY 2)
set(TL_SPEECH_QUALITY 1)
# Frames of a loop's start encoded again after its end (see src/platform/audio/ogg.h): more than
# a long Vorbis block's overlap, so the half the decoder blends in is clear of the stream's end.
set(TL_LOOP_TAIL 2048)
find_program(OGGENC oggenc REQUIRED)

# tl_encode_clip(WAV OGG QUALITY [LOOP]): the rule that makes OGG from WAV, added to TL_AUDIO_OUTPUTS.
# LOOP: the clip is played looped; it is encoded with its wrapped tail. A fixed stream serial
# number keeps the files the same from build to build.
function(tl_encode_clip wav ogg quality)
  cmake_parse_arguments(arg "LOOP" "" "" ${ARGN})
  get_filename_component(ogg_dir ${ogg} DIRECTORY)
  set(encode ${OGGENC} --quiet --quality ${quality} --serial 1)
  if(arg_LOOP)
    file(RELATIVE_PATH rel ${TL_GENERATED_DIR} ${wav})
    set(wrapped ${CMAKE_BINARY_DIR}/audio_loop/${rel})
    get_filename_component(wrapped_dir ${wrapped} DIRECTORY)
    add_custom_command(OUTPUT ${ogg}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${wrapped_dir} ${ogg_dir}
      COMMAND sfxgen loop-tail ${wav} ${wrapped} ${TL_LOOP_TAIL}
      COMMAND ${encode} --comment LOOPTAIL=${TL_LOOP_TAIL} --output ${ogg} ${wrapped}
      DEPENDS ${wav} sfxgen
      COMMENT "Encoding loop ${rel}" VERBATIM)
  else()
    add_custom_command(OUTPUT ${ogg}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ogg_dir}
      COMMAND ${encode} --output ${ogg} ${wav}
      DEPENDS ${wav}
      COMMENT "Encoding ${ogg}" VERBATIM)
  endif()
  set(TL_AUDIO_OUTPUTS ${TL_AUDIO_OUTPUTS} ${ogg} PARENT_SCOPE)
endfunction()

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
  # A recipe's "loop on" decides how its clip is encoded, so the recipe is read at configure time.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${recipe})
  file(STRINGS ${recipe} loop_lines REGEX "^[ \t]*loop[ \t]+on([ \t#]|$)")
  if(loop_lines)
    tl_encode_clip(${fx_dir}/${i}.wav ${fx_dir}/${i}.ogg ${TL_FX_QUALITY} LOOP)
  else()
    tl_encode_clip(${fx_dir}/${i}.wav ${fx_dir}/${i}.ogg ${TL_FX_QUALITY})
  endif()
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
  tl_encode_clip(${task_dir}/${nn}.wav ${task_dir}/${nn}.ogg ${TL_SPEECH_QUALITY})
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/voice.cmake)
# The narration clips are encoded like the rest; an encoded clip of a line no scene has any more goes.
foreach(wav ${TL_VOICE_CLIPS})
  string(REGEX REPLACE "\\.wav$" ".ogg" ogg ${wav})
  tl_encode_clip(${wav} ${ogg} ${TL_SPEECH_QUALITY})
endforeach()
file(GLOB voice_old_ogg ${voice_dir}/*.ogg)
foreach(old ${voice_old_ogg})
  string(REGEX REPLACE "\\.ogg$" ".wav" old_wav ${old})
  if(NOT old_wav IN_LIST TL_VOICE_CLIPS)
    file(REMOVE ${old})
  endif()
endforeach()

add_custom_target(tl_audio DEPENDS ${TL_AUDIO_OUTPUTS})
