# Small helpers every layer's CMakeLists uses, so that targets look alike.

# tarnwell_library(<layer-target> SOURCES ... DEPENDS ...)
# A static library whose headers are included from src/ ("codecs/iran_system.h").
function(tarnwell_library name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
endfunction()

# tarnwell_test(<name> SOURCES ... DEPENDS ... [LABELS ...])
# One GoogleTest executable registered with CTest; the fixtures folder and the
# build folder reach the tests through environment variables.
function(tarnwell_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPENDS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
  target_compile_definitions(${name} PRIVATE
    TARNWELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TARNWELL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TARNWELL_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures"
    LABELS "${ARG_LABELS}")
endfunction()
