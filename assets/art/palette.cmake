# Reduces a large picture to a palette in place, where pngquant keeps it looking the same: the
# flat art has few colours, and a PNG of one byte a pixel decodes several times faster than one
# of three or four, which is most of the first frame's wait. A picture pngquant cannot keep above
# the quality floor stays as it is. cmake -DPNG=<file> -DPNGQUANT=<exe> -P palette.cmake
execute_process(COMMAND ${PNGQUANT} --force --skip-if-larger --quality=85-100 --speed 1 --strip
                        --output ${PNG}.palette ${PNG}
                RESULT_VARIABLE result)
# 98: the result would be larger, 99: it would fall below the quality floor.
if(result EQUAL 0)
  file(RENAME ${PNG}.palette ${PNG})
elseif(NOT result EQUAL 98 AND NOT result EQUAL 99)
  message(FATAL_ERROR "pngquant failed on ${PNG} (exit ${result})")
endif()
