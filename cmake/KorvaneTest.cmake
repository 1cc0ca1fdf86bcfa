# kv_add_test(<label> <name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>])
# One QtTest executable, registered with CTest under the folder's label.
function(kv_add_test label name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kv_testsupport Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS ${label}
    TIMEOUT ${T_TIMEOUT}
    # A test program that forgets KV_TEST_MAIN still never writes into the user's own folder.
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVANE_DATA=${KORVANE_DATA_DIR};KORVANE_HOME=${CMAKE_BINARY_DIR}/test-home/${name}")
endfunction()

# Links whole static libraries into a test, so that every statement they register
# (even of classes the test does not call) is in the catalogue.
function(kv_link_whole target)
  # One option for all of them: CMake drops repeated link options.
  set(files "")
  foreach(lib ${ARGN})
    string(APPEND files ",$<TARGET_FILE:${lib}>")
    add_dependencies(${target} ${lib})
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--whole-archive${files},--no-whole-archive")
endfunction()
