# The narrator's voice: one clip for each narration line of the scene files, into
# ${TL_GENERATED_DIR}/audio/voice/<hash>.wav, where <hash> names the line's text (see
# tools/voicelines). festival with the HTS voice cmu_us_slt_arctic_hts reads the lines; where it
# is missing, espeak-ng does, after one warning. sfxgen then trims, normalises and fades each clip
# as it does the task clips.
#
# The lines are listed at configure time, so that each clip is an output of its own; a change to a
# scene file configures again, and a changed line gets a clip of a new name.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(voice_tool ${CMAKE_SOURCE_DIR}/tools/voicelines/voicelines.py)
set(voice_build_list ${CMAKE_SOURCE_DIR}/assets/scenes/build.json)
set(voice_text_dir ${CMAKE_CURRENT_BINARY_DIR}/voice_text)
set(voice_raw_dir ${CMAKE_CURRENT_BINARY_DIR}/voice_raw)
set(voice_dir ${TL_GENERATED_DIR}/audio/voice)

file(GLOB voice_scene_files ${CMAKE_SOURCE_DIR}/assets/scenes/*.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${voice_tool} ${voice_scene_files})
execute_process(COMMAND ${Python3_EXECUTABLE} ${voice_tool} ${voice_build_list} ${voice_text_dir}
  OUTPUT_VARIABLE voice_hashes ERROR_VARIABLE voice_error RESULT_VARIABLE voice_result)
if(NOT voice_result EQUAL 0)
  message(FATAL_ERROR "The narration lines cannot be listed:\n${voice_error}")
endif()
string(REGEX REPLACE "\n$" "" voice_hashes "${voice_hashes}")
string(REPLACE "\n" ";" voice_hashes "${voice_hashes}")

find_program(TL_TEXT2WAVE text2wave)
set(TL_FESTIVAL_VOICE cmu_us_slt_arctic_hts)
if(TL_TEXT2WAVE AND EXISTS ${TL_TEXT2WAVE} AND IS_DIRECTORY /usr/share/festival/voices/us/${TL_FESTIVAL_VOICE})
  set(voice_with festival)
else()
  find_program(ESPEAK_NG espeak-ng REQUIRED)
  set(voice_with espeak-ng)
  message(WARNING "festival or its voice ${TL_FESTIVAL_VOICE} (packages festival, festvox-us-slt-hts) "
                  "is missing: the narration is spoken by espeak-ng")
endif()

# The clips are made again when the synthesiser changes (festival installed or removed).
set(voice_with_stamp ${voice_text_dir}/synthesiser.txt)
file(CONFIGURE OUTPUT ${voice_with_stamp} CONTENT "${voice_with}\n")

# Clips of lines no scene has any more would ride in the packages: they go.
file(GLOB voice_old RELATIVE ${voice_dir} ${voice_dir}/*.wav)
foreach(old ${voice_old})
  string(REPLACE ".wav" "" old_hash "${old}")
  if(NOT old_hash IN_LIST voice_hashes)
    file(REMOVE ${voice_dir}/${old})
  endif()
endforeach()

set(TL_VOICE_CLIPS)
foreach(hash ${voice_hashes})
  set(text ${voice_text_dir}/${hash}.txt)
  set(raw ${voice_raw_dir}/${hash}.wav)
  if(voice_with STREQUAL festival)
    set(speak ${TL_TEXT2WAVE} -eval "(voice_${TL_FESTIVAL_VOICE})" -F 22050 ${text} -o ${raw})
  else()
    set(speak ${ESPEAK_NG} ${TL_TASK_VOICE} -f ${text} -w ${raw})
  endif()
  add_custom_command(OUTPUT ${voice_dir}/${hash}.wav
    COMMAND ${CMAKE_COMMAND} -E make_directory ${voice_dir} ${voice_raw_dir}
    COMMAND ${speak}
    COMMAND sfxgen post ${raw} ${voice_dir}/${hash}.wav --peak -3 --floor -40 --pad 0.05 --fade 0.01
    DEPENDS ${text} ${voice_with_stamp} sfxgen
    COMMENT "Speaking narration line ${hash}" VERBATIM)
  list(APPEND TL_VOICE_CLIPS ${voice_dir}/${hash}.wav)
endforeach()
list(APPEND TL_AUDIO_OUTPUTS ${TL_VOICE_CLIPS})
