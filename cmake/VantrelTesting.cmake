# vantrel_add_tests_folder(): adds the folder's tests/ when the tests are built.
# vantrel_add_test(<name> LABELS <label>... SOURCES <file>... [LIBS <target>...] [ENVIRONMENT <var=value>...])
# One GoogleTest executable registered with CTest under the given labels; an x11 one once per
# window manager (labels openbox, icewm, fluxbox added).
include(GoogleTest)

# A folder's tests/ sub-folder, when the tests are built (GoogleTest installed).
macro(vantrel_add_tests_folder)
  if(VANTREL_TESTS)
    add_subdirectory(tests)
  endif()
endmacro()

function(vantrel_add_test name)
  cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  if("x11" IN_LIST ARG_LABELS)
    # One test file, one CTest test per window manager: it starts its own X server and window
    # manager once for all its cases. Running them alone keeps the window manager's answers prompt
    # on a loaded machine. openbox and icewm run with every `make test`; fluxbox with `make test-wm`
    # (the test presets leave out the label "fluxbox").
    foreach(wm IN ITEMS openbox icewm fluxbox)
      set(test ${name})
      if(NOT wm STREQUAL "openbox")
        set(test ${name}.${wm})
      endif()
      add_test(NAME ${test} COMMAND ${name})
      set(environment VANTREL_X11_WM=${wm} ${ARG_ENVIRONMENT})
      set_tests_properties(${test} PROPERTIES LABELS "${ARG_LABELS};${wm}" RUN_SERIAL TRUE
        ENVIRONMENT "${environment}")
    endforeach()
  elseif("e2e" IN_LIST ARG_LABELS)
    # The whole program on the private desktop under openbox, alone.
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
