# Effect clips synthesised from recipes, spoken clips from espeak-ng, into ${TL_GENERATED_DIR}/audio.
add_custom_target(tl_audio)
