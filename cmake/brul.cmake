# One static library per folder, one test program per area.
include(GoogleTest)

set(BRUL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)

# Precompiled headers by layer: what nearly every file of a target includes, parsed once per target
# instead of once per file. A target takes the layer of the highest library it links. The names stay in
# angle brackets so the generated header holds no absolute path and ccache hits from any clone.
set(BRUL_PCH_STD <string> <string_view> <vector> <map> <set> <unordered_map> <memory> <functional>
    <algorithm> <utility> <optional> <stdexcept> <sstream> <fstream> <filesystem> <cstdint> <cmath>
    <fmt/format.h>)
set(BRUL_PCH_BASE <platform/base/strings.h> <platform/base/exception.h> <platform/base/string_list.h>
    <platform/base/variant.h> <platform/base/datetime.h> <platform/base/currency.h>)
set(BRUL_PCH_DB <platform/db/database.h> <platform/db/dataset.h> <platform/db/fields.h> <platform/db/query.h>
    <platform/db/table.h> <platform/db/mem_data.h> <platform/db/data_source.h>)
set(BRUL_PCH_UI <platform/ui/model/application.h> <platform/ui/model/form.h> <platform/ui/controls/std_controls.h>
    <platform/ui/controls/extra_controls.h> <platform/ui/controls/containers.h> <platform/ui/grids/grid.h> <platform/ui/model/dialogs.h>
    <platform/ui/controls/menus.h> <platform/ui/grids/db_controls.h>)
set(BRUL_PCH_TEST <gtest/gtest.h>)
# 0 standard library, 1 base, 2 data layer, 3 screen model. Qt's headers stay out: the few files that include
# them take only what they use, which costs less than a header of the whole module per target.
set(BRUL_PCH_LEVEL_brul_base 1)
set(BRUL_PCH_LEVEL_brul_db 2)
set(BRUL_PCH_LEVEL_brul_ui 3)

option(BRUL_PCH "Precompiled headers" ON)

function(brul_pch_level out deps)
  set(level 0)
  foreach(dep IN LISTS deps)
    if(DEFINED BRUL_PCH_LEVEL_${dep})
      set(l ${BRUL_PCH_LEVEL_${dep}})
    elseif(TARGET ${dep})
      get_target_property(l ${dep} BRUL_PCH_LEVEL)
    else()
      set(l 0)
    endif()
    if(l AND l GREATER level)
      set(level ${l})
    endif()
  endforeach()
  set(${out} ${level} PARENT_SCOPE)
endfunction()

function(brul_pch name level test)
  set_target_properties(${name} PROPERTIES BRUL_PCH_LEVEL ${level})
  if(NOT BRUL_PCH)
    return()
  endif()
  set(headers ${BRUL_PCH_STD})
  if(level GREATER_EQUAL 1)
    list(APPEND headers ${BRUL_PCH_BASE})
  endif()
  if(level GREATER_EQUAL 2)
    list(APPEND headers ${BRUL_PCH_DB})
  endif()
  if(level GREATER_EQUAL 3)
    list(APPEND headers ${BRUL_PCH_UI})
  endif()
  if(test)
    list(APPEND headers ${BRUL_PCH_TEST})
  endif()
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# Definitions that hold absolute paths of this build (helper programs, the template folder), set on the
# few files that use them: a clone in another folder then misses the cache for those files only, and
# they keep out of the precompiled header, whose flags would otherwise differ between clones.
#   brul_build_paths(file... NAME="value"...)
function(brul_build_paths)
  set(files "")
  set(defs "")
  foreach(arg IN LISTS ARGN)
    if(arg MATCHES "=")
      list(APPEND defs "${arg}")
    else()
      list(APPEND files "${arg}")
    endif()
  endforeach()
  set_source_files_properties(${files} PROPERTIES COMPILE_DEFINITIONS "${defs}" SKIP_PRECOMPILE_HEADERS ON)
endfunction()

function(brul_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BRUL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  brul_pch_level(level "${ARG_DEPS}")
  brul_pch(${name} ${level} OFF)
endfunction()

# Tests that need the template databases get BRUL_TEMPLATE_DIR from the testing library.
function(brul_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # A test's own code runs once per test: fewer optimisations save about a quarter of its compile time, and the
  # libraries under test (and the benchmarks) keep the full optimisation of the build type.
  target_compile_options(${name} PRIVATE ${BRUL_WARNINGS} $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  brul_pch_level(level "${ARG_DEPS}")
  brul_pch(${name} ${level} ON)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
