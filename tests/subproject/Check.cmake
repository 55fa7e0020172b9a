# Configures the outer project, then asks its build (without building) what the windows'
# program needs: the Moseley's-law workbook, written into kavro's own build folder, where
# the program looks for it beside itself, not into the outer project's.
foreach(var SOURCE BUILD KAVRO_SOURCE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G Ninja
                        -DKAVRO_SOURCE=${KAVRO_SOURCE}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the outer project does not configure")
endif()
find_program(NINJA NAMES ninja ninja-build REQUIRED)
execute_process(COMMAND ${NINJA} -C ${BUILD} -t commands kavro
                OUTPUT_VARIABLE commands RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ninja cannot list what kavro needs")
endif()
string(REGEX MATCH "make_mlaw [^\n]*MLaw.xlsx" workbook "${commands}")
if(NOT workbook)
  message(FATAL_ERROR "building kavro does not make the workbook")
endif()
if(NOT workbook MATCHES " ${BUILD}/kavro/MLaw.xlsx$")
  message(FATAL_ERROR "the workbook is not written beside kavro: ${workbook}")
endif()
