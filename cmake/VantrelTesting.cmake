# vantrel_add_test(<name> LABELS <label>... SOURCES <file>... [LIBS <target>...] [ENVIRONMENT <var=value>...])
# One GoogleTest executable registered with CTest under the given labels.
include(GoogleTest)

function(vantrel_add_test name)
  cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  if("x11" IN_LIST ARG_LABELS OR "e2e" IN_LIST ARG_LABELS)
    # One test file, one CTest test: it starts its own X server and window manager once for all
    # its cases. Running them alone keeps the window manager's answers prompt on a loaded machine.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" RUN_SERIAL TRUE)
    if(ARG_ENVIRONMENT)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
  else()
    # Every case is a CTest test of its own ("<name>.<Suite>.<Case>"), so a failure names its case.
    set(properties LABELS "${ARG_LABELS}")
    if(ARG_ENVIRONMENT)
      list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." PROPERTIES ${properties})
  endif()
endfunction()
