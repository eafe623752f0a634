# What a build costs: how much debugging information it writes, which headers
# are parsed once for many files, and how hard the tests' own code is
# optimised. The program's code is built as the build type says; only the
# tests' files are compiled for debugging (-Og), which halves their cost and
# leaves the code they test as it ships.
#
#   -DTOVIMO_DEBUG_INFO=full|lines|none  debugging information of the build
#       type (full), line tables only, enough for the sanitizers' reports and
#       a debugger's backtrace (lines), or none (none)
#   -DTOVIMO_PCH=OFF                     no precompiled headers
include_guard(GLOBAL)

option(TOVIMO_PCH "Precompile the headers the tests and the windows share" ON)
set(TOVIMO_DEBUG_INFO full CACHE STRING "Debugging information: full, lines or none")
set_property(CACHE TOVIMO_DEBUG_INFO PROPERTY STRINGS full lines none)
if(TOVIMO_DEBUG_INFO STREQUAL "lines")
  add_compile_options(-g1)
elseif(TOVIMO_DEBUG_INFO STREQUAL "none")
  add_compile_options(-g0)
elseif(NOT TOVIMO_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "TOVIMO_DEBUG_INFO must be full, lines or none, not '${TOVIMO_DEBUG_INFO}'")
endif()

# ccache caches precompiled headers only when told that their definitions and
# time macros may differ from the compile that made them.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# The header sets: the standard library the code uses most, GoogleTest, JSON,
# the Qt modules of the windows and Qt Test.
set(TOVIMO_PCH_std <algorithm> <cmath> <cstdint> <functional> <map> <memory> <optional>
                   <sstream> <string> <string_view> <utility> <vector>)
set(TOVIMO_PCH_test <gtest/gtest.h> <gmock/gmock.h>)
set(TOVIMO_PCH_json <nlohmann/json.hpp>)
set(TOVIMO_PCH_qt <QtCore> <QtGui> <QtWidgets> <QtCharts>)
set(TOVIMO_PCH_qt_test <QtTest>)

# tovimo_precompile(TARGET SET...): TARGET's files include the sets' headers
# first, parsed once.
function(tovimo_precompile target)
  if(NOT TOVIMO_PCH)
    return()
  endif()
  set(headers)
  foreach(set_name ${ARGN})
    list(APPEND headers ${TOVIMO_PCH_${set_name}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# tovimo_precompile_like(TARGET MODEL): TARGET uses MODEL's precompiled
# headers as they are, with no compile of its own.
function(tovimo_precompile_like target model)
  if(TOVIMO_PCH)
    target_precompile_headers(${target} REUSE_FROM ${model})
  endif()
endfunction()

# tovimo_test_program(TARGET): the test's own files compiled for debugging;
# a Debug build keeps its -O0.
function(tovimo_test_program target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>)
endfunction()
