# QtTest as the test programs use it. Qt6::Test defines the folders that QFINDTESTDATA
# searches as each program's own build and source folders: programs of different folders
# would be compiled with different definitions and could not share a precompiled header.
# No test finds its files that way, so the folders are the tree's, the same for all.
add_library(kv_qttest INTERFACE)
target_link_libraries(kv_qttest INTERFACE $<LINK_ONLY:Qt6::Test> Qt6::Core)
target_include_directories(kv_qttest SYSTEM INTERFACE
  $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(kv_qttest INTERFACE QT_TESTLIB_LIB
  QT_TESTCASE_BUILDDIR="${CMAKE_BINARY_DIR}" QT_TESTCASE_SOURCEDIR="${CMAKE_SOURCE_DIR}")

# Test programs run moc themselves instead of through AUTOMOC: each declares its classes in
# its own source file and includes the generated file at its end. moc is given no include
# folders, so it reads that one file: following its includes through Qt's headers gave the
# same output and cost seconds for every program.
function(_kv_test_moc target)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    get_filename_component(path ${src} ABSOLUTE)
    file(STRINGS ${path} declares REGEX "Q_OBJECT|Q_GADGET")
    if(NOT declares)
      continue()
    endif()
    get_filename_component(base ${src} NAME_WE)
    get_filename_component(ext ${src} LAST_EXT)
    if(ext STREQUAL ".cpp")
      set(out ${dir}/${base}.moc)  # included by the source itself
    else()
      set(out ${dir}/moc_${base}.cpp)
    endif()
    target_sources(${target} PRIVATE ${out})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND Qt6::moc -o ${out} ${path}
      DEPENDS ${path} Qt6::moc
      COMMENT "moc ${base}" VERBATIM)
  endforeach()
  target_include_directories(${target} PRIVATE ${dir})
endfunction()

# kv_add_test(<label> <name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>])
# One QtTest executable, registered with CTest under the folder's label.
function(kv_add_test label name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kv_testsupport)
  kv_use_pch(${name} test)
  _kv_test_moc(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS ${label}
    TIMEOUT ${T_TIMEOUT}
    # A test program that forgets KV_TEST_MAIN still never writes into the user's own folder.
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVANE_DATA=${KORVANE_DATA_DIR};KORVANE_HOME=${CMAKE_BINARY_DIR}/test-home/${name}")
endfunction()

# kv_add_look(<name> SOURCES <files...> LIBS <targets...>)
# A program that shows windows for a look under a display and saves pictures of them (not a
# test); built with the tests, so that it keeps compiling. The sanitizer tree, which only
# runs the tests, builds it only when asked by name.
function(kv_add_look name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(KORVANE_SANITIZE)
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
  else()
    add_executable(${name} ${T_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} kv_testsupport)
  kv_use_pch(${name} test)
  _kv_test_moc(${name})
endfunction()

# Loads whole libraries into a test even where it calls nothing of theirs, so that every
# statement they register (even of classes the test does not call) is in the catalogue.
function(kv_link_whole target)
  target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()
