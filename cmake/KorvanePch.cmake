# Precompiled headers. Qt's and the standard library's headers are parsed once for the
# whole build instead of once for every source file; each library and program takes the
# set that fits what it links:
#   core  - the standard library and QtCore (platform, storage, model and their tools)
#   gui   - core and the QtGui and QtWidgets classes the windows use
#   test  - gui and QtTest (every test program: kv_testsupport gives them all the same Qt
#           modules, which QtTest's headers look at). QtTest defines the folder of the
#           program it is compiled for, so each folder of tests has a set of its own.
# A set is compiled once, in a small target of its own, and reused by every target that
# names it: the compiler checks that the options match and tells (-Winvalid-pch) when
# they do not.
set(_kv_pch_dir ${CMAKE_CURRENT_LIST_DIR}/pch)

function(_kv_pch_host kind header)
  add_library(kv_pch_${kind} OBJECT ${_kv_pch_dir}/PchHost.cpp)
  target_link_libraries(kv_pch_${kind} PRIVATE ${ARGN})
  target_precompile_headers(kv_pch_${kind} PRIVATE ${_kv_pch_dir}/${header})
  set_target_properties(kv_pch_${kind} PROPERTIES AUTOMOC OFF)
endfunction()

_kv_pch_host(core PchCore.h Qt6::Core)
_kv_pch_host(gui PchGui.h Qt6::Widgets)

add_compile_options(-Winvalid-pch)

# kv_use_pch(<target> core|gui|test)
function(kv_use_pch target kind)
  set(host kv_pch_${kind})
  if(kind STREQUAL "test")
    file(RELATIVE_PATH folder ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    string(MAKE_C_IDENTIFIER "${folder}" folder)
    set(host kv_pch_test_${folder})
    if(NOT TARGET ${host})
      _kv_pch_host(test_${folder} PchTest.h Qt6::Widgets Qt6::Network Qt6::Test)
      target_compile_options(${host} PRIVATE -O0)
    endif()
    # Test code is compiled without optimisation: a test spends its time in the libraries,
    # and the optimiser is a large share of compiling a test. The precompiled header must
    # be compiled the same way (GCC refuses one made with other optimisation).
    target_compile_options(${target} PRIVATE -O0)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
  if(kind STREQUAL "test")
    # A test program includes its own moc output, so its moc file is empty: loading the
    # header there would cost seconds for nothing.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
