# The narrator's voice: one clip for each narration line of the scene files in each of the game's
# languages, into ${TL_GENERATED_DIR}/audio/voice/<hash>.wav, where <hash> names the line's text
# (see tools/voicelines), so a translated line has a clip of its own. festival reads a language it
# has a natural voice for (English: the HTS voice cmu_us_slt_arctic_hts; Italian: lp_diphone, from
# festvox-italp16k; Russian: msu_ru_nsh_clunits, from festvox-ru); espeak-ng reads the others, and
# any of these whose festival voice is missing, after one warning. sfxgen then trims, normalises and
# fades each clip as it does the task clips.
#
# The lines are listed at configure time, so that each clip is an output of its own; a change to a
# scene file or a text table configures again, and a changed line gets a clip of a new name.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(voice_tool ${CMAKE_SOURCE_DIR}/tools/voicelines/voicelines.py)
set(voice_build_list ${CMAKE_SOURCE_DIR}/assets/scenes/build.json)
set(voice_table_dir ${CMAKE_SOURCE_DIR}/assets/text)
set(voice_raw_dir ${CMAKE_CURRENT_BINARY_DIR}/voice_raw)
set(voice_dir ${TL_GENERATED_DIR}/audio/voice)

# Per language: its festival voice (folder under /usr/share/festival/voices, voice name), or none,
# and the espeak-ng voice that reads it otherwise; a little slow and bright, for a child's ear.
set(TL_LANGUAGES en es fr de pt it ru)
set(voice_festival_en us/cmu_us_slt_arctic_hts)
set(voice_festival_it italian/lp_diphone)
set(voice_festival_ru russian/msu_ru_nsh_clunits)
set(voice_festival_latin1_it TRUE)
set(voice_espeak_en -v en-us+f3 -s 140 -p 60)
set(voice_espeak_es -v es+f3 -s 140 -p 60)
set(voice_espeak_fr -v fr-fr+f3 -s 140 -p 60)
set(voice_espeak_de -v de+f3 -s 140 -p 60)
set(voice_espeak_pt -v pt-br+f3 -s 140 -p 60)
set(voice_espeak_it -v it+f3 -s 140 -p 60)
set(voice_espeak_ru -v ru+f3 -s 135 -p 60)

file(GLOB voice_scene_files ${CMAKE_SOURCE_DIR}/assets/scenes/*.json ${CMAKE_SOURCE_DIR}/assets/scenes/prefabs/*.json
     ${voice_table_dir}/*.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${voice_tool} ${voice_scene_files})
find_program(TL_TEXT2WAVE text2wave)
find_program(ESPEAK_NG espeak-ng REQUIRED)
find_program(TL_ICONV iconv REQUIRED)

set(TL_VOICE_CLIPS)
set(voice_all_hashes)
foreach(lang ${TL_LANGUAGES})
  set(voice_text_dir ${CMAKE_CURRENT_BINARY_DIR}/voice_text/${lang})
  if(lang STREQUAL "en")
    set(voice_args)
  else()
    set(voice_args --lang ${lang} ${voice_table_dir})
  endif()
  execute_process(COMMAND ${Python3_EXECUTABLE} ${voice_tool} ${voice_build_list} ${voice_text_dir} ${voice_args}
    OUTPUT_VARIABLE voice_hashes ERROR_VARIABLE voice_error RESULT_VARIABLE voice_result)
  if(NOT voice_result EQUAL 0)
    message(FATAL_ERROR "The narration lines (${lang}) cannot be listed:\n${voice_error}")
  endif()
  string(REGEX REPLACE "\n$" "" voice_hashes "${voice_hashes}")
  string(REPLACE "\n" ";" voice_hashes "${voice_hashes}")

  set(voice_with espeak-ng)
  if(DEFINED voice_festival_${lang})
    set(festival_voice ${voice_festival_${lang}})
    get_filename_component(festival_name ${festival_voice} NAME)
    if(TL_TEXT2WAVE AND IS_DIRECTORY /usr/share/festival/voices/${festival_voice})
      set(voice_with festival)
    else()
      message(WARNING "festival or its voice ${festival_name} is missing (scripts/setup installs it): "
                      "the ${lang} narration is spoken by espeak-ng")
    endif()
  endif()
  # The clips are made again when the synthesiser changes (festival installed or removed).
  set(voice_with_stamp ${voice_text_dir}/synthesiser.txt)
  file(CONFIGURE OUTPUT ${voice_with_stamp} CONTENT "${voice_with} ${voice_espeak_${lang}}\n")

  foreach(hash ${voice_hashes})
    if(hash IN_LIST voice_all_hashes)
      continue()  # the same words in two languages ("Play!" is not, but a name could be)
    endif()
    list(APPEND voice_all_hashes ${hash})
    set(text ${voice_text_dir}/${hash}.txt)
    set(raw ${voice_raw_dir}/${hash}.wav)
    if(voice_with STREQUAL festival AND DEFINED voice_festival_latin1_${lang})
      # This voice reads Latin-1, not UTF-8.
      set(speak ${TL_ICONV} -f UTF-8 -t ISO-8859-1 -o ${raw}.txt ${text}
          COMMAND ${TL_TEXT2WAVE} -eval "(voice_${festival_name})" -F 22050 ${raw}.txt -o ${raw})
    elseif(voice_with STREQUAL festival)
      set(speak ${TL_TEXT2WAVE} -eval "(voice_${festival_name})" -F 22050 ${text} -o ${raw})
    else()
      set(speak ${ESPEAK_NG} ${voice_espeak_${lang}} -f ${text} -w ${raw})
    endif()
    add_custom_command(OUTPUT ${voice_dir}/${hash}.wav
      COMMAND ${CMAKE_COMMAND} -E make_directory ${voice_dir} ${voice_raw_dir}
      COMMAND ${speak}
      COMMAND sfxgen post ${raw} ${voice_dir}/${hash}.wav --peak -3 --floor -40 --pad 0.05 --fade 0.01
      DEPENDS ${text} ${voice_with_stamp} sfxgen
      COMMENT "Speaking narration line ${hash} (${lang})" VERBATIM)
    list(APPEND TL_VOICE_CLIPS ${voice_dir}/${hash}.wav)
  endforeach()
endforeach()

# Clips of lines no scene has any more would ride in the packages: they go.
file(GLOB voice_old RELATIVE ${voice_dir} ${voice_dir}/*.wav)
foreach(old ${voice_old})
  string(REPLACE ".wav" "" old_hash "${old}")
  if(NOT old_hash IN_LIST voice_all_hashes)
    file(REMOVE ${voice_dir}/${old})
  endif()
endforeach()
list(APPEND TL_AUDIO_OUTPUTS ${TL_VOICE_CLIPS})

# The spoken task words in the other languages: line NN (counting from 0) of
# assets/audio/task_lines.<lang>.txt into task/<lang>/NN, which the game plays for task/NN while
# that language is in use (ClipInLanguage). English keeps task_lines.txt and task/NN.
foreach(lang ${TL_LANGUAGES})
  if(lang STREQUAL "en")
    continue()
  endif()
  set(lines_file ${CMAKE_SOURCE_DIR}/assets/audio/task_lines.${lang}.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lines_file})
  file(STRINGS ${lines_file} lang_lines ENCODING UTF-8)
  list(LENGTH lang_lines lang_count)
  if(NOT lang_count EQUAL TL_TASK_CLIPS)
    message(FATAL_ERROR "${lines_file}: ${lang_count} lines, one per spoken clip (${TL_TASK_CLIPS}) needed")
  endif()
  set(lang_dir ${TL_GENERATED_DIR}/audio/task/${lang})
  set(lang_raw ${CMAKE_CURRENT_BINARY_DIR}/audio_raw/${lang})
  math(EXPR last_task "${TL_TASK_CLIPS} - 1")
  foreach(i RANGE ${last_task})
    list(GET lang_lines ${i} line)
    string(LENGTH "${i}" digits)
    set(nn ${i})
    if(digits EQUAL 1)
      set(nn "0${i}")
    endif()
    add_custom_command(OUTPUT ${lang_dir}/${nn}.wav
      COMMAND ${CMAKE_COMMAND} -E make_directory ${lang_dir} ${lang_raw}
      COMMAND ${ESPEAK_NG} ${voice_espeak_${lang}} -w ${lang_raw}/${nn}.wav "${line}"
      COMMAND sfxgen post ${lang_raw}/${nn}.wav ${lang_dir}/${nn}.wav --peak -3 --floor -40 --pad 0.02 --fade 0.005
      DEPENDS ${lines_file} sfxgen
      COMMENT "Speaking task clip ${lang}/${nn}" VERBATIM)
    tl_encode_clip(${lang_dir}/${nn}.wav ${lang_dir}/${nn}.ogg ${TL_SPEECH_QUALITY})
  endforeach()
endforeach()
