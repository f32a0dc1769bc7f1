# Runs one script test in the test host: cmake -DHOST=<nuvra-host> -DNAME=<test> -P run-script-test.cmake,
# from the folder that holds NAME.js. Standard output must equal NAME.expected byte for byte.
# Standard input is NAME.input when there is one, else empty; NAME.args, when there is one,
# holds further arguments for the script, one a line. With NAME.error the host must
# fail and print exactly that text to standard error; without it the host must succeed.
# Each run gets an empty folder of its own as TMPDIR, removed afterwards, so that scripts which
# make files never meet another run's.
# Stack traces name a file by its full path: the path of this folder, with its "/", is cut from
# both outputs so that the expected texts hold wherever the tree is checked out.
foreach(variable HOST NAME)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run-script-test.cmake: ${variable} not given")
  endif()
endforeach()

set(input /dev/null)
if(EXISTS ${NAME}.input)
  set(input ${NAME}.input)
endif()
set(arguments "")
if(EXISTS ${NAME}.args)
  file(STRINGS ${NAME}.args arguments ENCODING UTF-8)
endif()
set(temporary_root /tmp)
if(DEFINED ENV{TMPDIR})
  set(temporary_root $ENV{TMPDIR})
endif()
string(RANDOM LENGTH 16 suffix)
set(temporary ${temporary_root}/nuvra-script-${NAME}-${suffix})
file(MAKE_DIRECTORY ${temporary})
set(ENV{TMPDIR} ${temporary})
execute_process(COMMAND ${HOST} ${NAME}.js ${arguments}
  INPUT_FILE ${input}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE error
  RESULT_VARIABLE result
  TIMEOUT 120)
file(REMOVE_RECURSE ${temporary})

file(REAL_PATH ${CMAKE_CURRENT_SOURCE_DIR} folder)
foreach(stream output error)
  string(REPLACE "${folder}/" "" ${stream} "${${stream}}")
endforeach()

file(READ ${NAME}.expected expected)
set(failures "")
if(NOT output STREQUAL expected)
  string(APPEND failures "standard output differs\n--- expected\n${expected}\n--- printed\n${output}\n")
endif()
if(EXISTS ${NAME}.error)
  file(READ ${NAME}.error expected_error)
  if(NOT result EQUAL 1 OR NOT error STREQUAL expected_error)
    string(APPEND failures "expected failure with\n${expected_error}\n--- got exit ${result} with\n${error}\n")
  endif()
elseif(NOT result EQUAL 0)
  string(APPEND failures "exit ${result}\n--- standard error\n${error}\n")
endif()
if(failures)
  message(FATAL_ERROR "${NAME}: ${failures}")
endif()
