# Renders the notice's text anew (TOOL -> OUT) and fails unless it equals the resource EXPECTED.
execute_process(COMMAND ${TOOL} ${OUT} RESULT_VARIABLE rendered)
if(NOT rendered EQUAL 0)
  message(FATAL_ERROR "render_notice_text failed (${rendered})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${EXPECTED} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "${EXPECTED} is not what the font draws now: copy ${OUT} over it")
endif()
