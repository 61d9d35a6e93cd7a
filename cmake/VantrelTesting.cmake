# vantrel_add_test(<name> LABELS <label>... SOURCES <file>... [LIBS <target>...])
# One GoogleTest executable registered with CTest under the given labels.
function(vantrel_add_test name)
  cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  if("x11" IN_LIST ARG_LABELS)
    # Each starts its own X server and window manager; running them alone keeps the window
    # manager's answers prompt on a loaded machine.
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(ARG_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()
