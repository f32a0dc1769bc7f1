# Runs a copy of the test host alone in a folder of its own, so that nothing it would load from
# beside itself is there: cmake -DHOST=<nuvra-host> -DFOLDER=<folder> -DSCRIPT=<file> -P run-alone.cmake
file(REMOVE_RECURSE ${FOLDER})
file(COPY ${HOST} DESTINATION ${FOLDER})
get_filename_component(name ${HOST} NAME)
execute_process(COMMAND ${FOLDER}/${name} ${SCRIPT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the host exited with ${result}")
endif()
