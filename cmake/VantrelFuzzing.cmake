# Builds fuzz/ as its own project with clang (the main build uses GCC) and registers one bounded
# run per fuzzer as a CTest test labelled "fuzz".
include(ExternalProject)

find_program(VANTREL_CLANGXX NAMES clang++-14 clang++ REQUIRED)

include(${CMAKE_SOURCE_DIR}/fuzz/Fuzzers.cmake)
set(fuzzBinaryDir ${CMAKE_BINARY_DIR}/fuzz)

ExternalProject_Add(VantrelFuzzers
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/fuzz
  BINARY_DIR ${fuzzBinaryDir}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${VANTREL_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
)

foreach(fuzzer IN LISTS VANTREL_FUZZERS)
  # A fuzzer's own dictionary when it has one; the stored documents share the JSON one.
  set(dict ${CMAKE_SOURCE_DIR}/fuzz/json.dict)
  if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/${fuzzer}.dict)
    set(dict ${CMAKE_SOURCE_DIR}/fuzz/${fuzzer}.dict)
  endif()
  add_test(NAME ${fuzzer}
    COMMAND ${CMAKE_COMMAND}
      -DFUZZER=${fuzzBinaryDir}/${fuzzer}
      -DSEEDS=${CMAKE_SOURCE_DIR}/fuzz/corpus/${fuzzer}
      -DDICT=${dict}
      -DWORK=${CMAKE_BINARY_DIR}/fuzz-runs/${fuzzer}
      -DSECONDS=${VANTREL_FUZZ_SECONDS}
      -P ${CMAKE_SOURCE_DIR}/cmake/RunFuzzer.cmake)
  set_tests_properties(${fuzzer} PROPERTIES LABELS fuzz TIMEOUT 120)
endforeach()
