# cmake -DCLANG_FORMAT=<exe> -DSOURCE_DIR=<dir> -P CheckFormat.cmake
# Fails, naming the files, when a tracked C++ file does not follow .clang-format.
foreach(var CLANG_FORMAT SOURCE_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckFormat.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND git ls-files -- "*.h" "*.cpp"
  WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE files RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # Outside a git checkout: every C++ file of the tree but the build folders.
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
  list(FILTER files EXCLUDE REGEX "^build/")
else()
  string(REPLACE "\n" ";" files "${files}")
endif()

list(FILTER files EXCLUDE REGEX "^$")
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror --style=file ${files}
  WORKING_DIRECTORY "${SOURCE_DIR}" ERROR_VARIABLE complaints RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # One complaint per place: name each file once.
  string(REGEX MATCHALL "[^\n:]+:[0-9]+:[0-9]+: error" places "${complaints}")
  list(TRANSFORM places REPLACE ":[0-9]+:[0-9]+: error$" "")
  list(REMOVE_DUPLICATES places)
  list(JOIN places "\n  " names)
  message(FATAL_ERROR "Not formatted as .clang-format says (clang-format -i fixes them):\n  ${names}")
endif()
