# One picture for the browser build: palette-reduced with pngquant where that keeps it looking the
# same and makes it smaller, else copied as it is. cmake -DIN=<png> -DOUT=<png> [-DPNGQUANT=<exe>] -P
if(PNGQUANT)
  execute_process(COMMAND ${PNGQUANT} --force --skip-if-larger --quality=70-95 --speed 1 --strip --output ${OUT} ${IN}
                  RESULT_VARIABLE result)
  # 98: the result would be larger, 99: it would fall below the quality floor; both keep the original.
  if(result EQUAL 0)
    return()
  elseif(NOT result EQUAL 98 AND NOT result EQUAL 99)
    message(FATAL_ERROR "pngquant failed on ${IN} (exit ${result})")
  endif()
endif()
file(COPY_FILE ${IN} ${OUT})
