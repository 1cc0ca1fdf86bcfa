# Precompiled headers. Qt's and the standard library's headers are parsed once for the
# whole build instead of once for every source file; each library and program takes the
# set that fits what it links:
#   core  - the standard library and QtCore (platform, storage, model and their tools)
#   gui   - core and the QtGui and QtWidgets classes the windows use
#   test  - gui and QtTest, compiled without optimisation (every test program: kv_testsupport
#           gives them all the same Qt modules and definitions, which QtTest's headers look at)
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
# Test code is compiled without optimisation: a test spends its time in the libraries,
# and the optimiser is a large share of compiling a test. Nor does it carry debug
# information outside the sanitizer tree (whose reports print its lines): a failing check
# names its file and line itself, and the libraries under test keep theirs. That keeps the
# test programs' objects a fraction of their size. The precompiled header is compiled the
# same way (the compiler refuses one made with other optimisation or debug information).
set(_kv_test_options -O0)
if(NOT KORVANE_SANITIZE)
  list(APPEND _kv_test_options -g0)
endif()
_kv_pch_host(test PchTest.h Qt6::Widgets Qt6::Network kv_qttest)
target_compile_options(kv_pch_test PRIVATE ${_kv_test_options})

add_compile_options(-Winvalid-pch)

# kv_use_pch(<target> core|gui|test)
function(kv_use_pch target kind)
  if(kind STREQUAL "test")
    target_compile_options(${target} PRIVATE ${_kv_test_options})
  endif()
  set(host kv_pch_${kind})
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()
