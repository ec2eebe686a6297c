# One static library per folder, one test program per area.
#
# What a cold build costs is the compiler parsing the same headers and generating the same inline code
# again for every file, so three things keep it down:
#  - precompiled headers by layer, one per kind of target (see brul_finish), not one per target;
#  - batches: the sources of one folder are compiled a few at a time as one file (BRUL_UNITY_BATCH);
#  - the test programs' own code is compiled with fewer optimisations.
# Both the batches and the precompiled headers are set up once every target is known (brul_finish, the last
# line of the top CMakeLists), because a source's own definitions (brul_build_paths) may come after its target.

set(BRUL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)

# Precompiled headers by layer: what nearly every file of a target includes. A target takes the layer of the
# highest library it links. The names stay in angle brackets so the generated header holds no absolute path and
# ccache hits from any clone.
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
option(BRUL_UNITY "Compile the sources of a folder in batches" ON)
set(BRUL_UNITY_BATCH 8 CACHE STRING "Sources of one folder compiled together as one file")

# The garbage collector of GCC's front end runs over and over in a large file; with room to grow it runs
# seldom, which saves a tenth to a fifth of a compilation (memory is no constraint: a file takes well under
# a gigabyte).
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag("--param=ggc-min-expand=100" BRUL_HAVE_GGC_PARAMS)
if(BRUL_HAVE_GGC_PARAMS)
  add_compile_options(--param=ggc-min-expand=100 --param=ggc-min-heapsize=1048576)
endif()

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

# Records a target of ours for brul_finish: its layer and whether it is a test program.
function(brul_register name level test)
  set_target_properties(${name} PROPERTIES BRUL_PCH_LEVEL ${level} BRUL_TEST ${test})
  set_property(GLOBAL APPEND PROPERTY BRUL_TARGETS ${name})
endfunction()

# Definitions that hold absolute paths of this build (helper programs, the template folder), set on the
# few files that use them: a clone in another folder then misses the cache for those files only, and
# they keep out of the precompiled header and the batches, whose flags would otherwise differ between clones.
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
  brul_register(${name} ${level} OFF)
endfunction()

# A test program. ctest runs its tests a few suites to a process (see cmake/brul_test_list.cmake); tests that
# need the template databases get BRUL_TEMPLATE_DIR from the testing library.
function(brul_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # A test's own code runs once per test: fewer optimisations save about a quarter of its compile time, and the
  # libraries under test (and the benchmarks) keep the full optimisation of the build type.
  target_compile_options(${name} PRIVATE ${BRUL_WARNINGS} $<$<CONFIG:RelWithDebInfo,Release,Check>:-O1>)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main brul_test_memory)
  # The database engine, loaded at run time, takes its memory through these (testing/extent_cache.cpp).
  target_link_options(${name} PRIVATE LINKER:--export-dynamic-symbol=mmap LINKER:--export-dynamic-symbol=mmap64
                      LINKER:--export-dynamic-symbol=munmap)
  brul_pch_level(level "${ARG_DEPS}")
  brul_register(${name} ${level} ON)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_PROGRAM=$<TARGET_FILE:${name}> -D TEST_NAME=${name}
            -D TEST_DIR=${CMAKE_CURRENT_BINARY_DIR} -D OUT=${list_file}
            -P ${PROJECT_SOURCE_DIR}/cmake/brul_test_list.cmake
    BYPRODUCTS ${list_file} VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${list_file}\")\n  include(\"${list_file}\")\nelse()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Whether a target links Qt, directly or through a library of ours: Qt makes its code position-independent.
function(brul_links_qt out target)
  set(todo ${target})
  set(seen "")
  set(found OFF)
  while(todo AND NOT found)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "^Qt6::")
      set(found ON)
      break()
    endif()
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(libs)
      foreach(l IN LISTS libs)
        if(l MATCHES "^Qt6::")
          set(found ON)
        elseif(TARGET ${l})
          list(APPEND todo ${l})
        endif()
      endforeach()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The target that makes the precompiled header of one kind (layer, test or not, position-independence) for every
# target of that kind, from one empty source compiled with the same options as theirs.
function(brul_pch_holder out level test pic)
  set(holder brul_pch_${level})
  if(test)
    string(APPEND holder _test)
  endif()
  if(pic)
    string(APPEND holder _${pic})
  endif()
  if(NOT TARGET ${holder})
    set(src ${PROJECT_BINARY_DIR}/pch/${holder}.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "// The precompiled header of its kind is made with this file.\n")
    add_library(${holder} OBJECT EXCLUDE_FROM_ALL ${src})
    target_include_directories(${holder} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${holder} PRIVATE fmt::fmt)
    if(test)
      target_compile_options(${holder} PRIVATE ${BRUL_WARNINGS} $<$<CONFIG:RelWithDebInfo,Release,Check>:-O1>)
      target_link_libraries(${holder} PRIVATE GTest::gtest)
    else()
      target_compile_options(${holder} PRIVATE ${BRUL_WARNINGS})
    endif()
    if(pic)
      set_target_properties(${holder} PROPERTIES POSITION_INDEPENDENT_CODE ON)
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
    target_precompile_headers(${holder} PRIVATE ${headers})
    if(CMAKE_CXX_COMPILER_LAUNCHER)
      set_target_properties(${holder} PROPERTIES CXX_COMPILER_LAUNCHER
                            "sh;${PROJECT_SOURCE_DIR}/cmake/fresh_pch.sh;${CMAKE_CXX_COMPILER_LAUNCHER}")
    endif()
  endif()
  set(${out} ${holder} PARENT_SCOPE)
endfunction()

# The batches of one target: its sources of each folder, BRUL_UNITY_BATCH at a time in name order, each batch a
# generated file that includes them by their path below the source root (no absolute path, so a clone elsewhere
# hits the cache). A source with definitions or options of its own compiles alone, as does one marked
# SKIP_UNITY_BUILD_INCLUSION (a file whose private names clash with a neighbour's).
function(brul_batch target)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(bin ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)
  set(folders "")
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
    if(rel MATCHES "^\\.\\.")
      continue()
    endif()
    set(alone OFF)
    foreach(prop COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION
                 GENERATED)
      get_source_file_property(v ${path} TARGET_DIRECTORY ${target} ${prop})
      if(v)
        set(alone ON)
      endif()
    endforeach()
    # A source another target of the folder put in a batch is marked as a header there; it joins this target's
    # batches too. One marked so by the folder itself is left out.
    get_source_file_property(header ${path} TARGET_DIRECTORY ${target} HEADER_FILE_ONLY)
    get_property(batched GLOBAL PROPERTY BRUL_BATCHED_${dir})
    if(header AND NOT path IN_LIST batched)
      set(alone ON)
    endif()
    if(alone)
      continue()
    endif()
    get_filename_component(folder ${rel} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT key IN_LIST folders)
      list(APPEND folders ${key})
      set(files_${key} "")
    endif()
    list(APPEND files_${key} ${rel})
    set(src_${rel} ${path})
  endforeach()
  set(batch_sources "")
  set(n 0)
  foreach(key IN LISTS folders)
    set(files ${files_${key}})
    list(SORT files)
    list(LENGTH files count)
    set(members "")
    set(i 0)
    foreach(rel IN LISTS files)
      list(APPEND members ${rel})
      math(EXPR i "${i} + 1")
      list(LENGTH members m)
      if(m EQUAL BRUL_UNITY_BATCH OR i EQUAL count)
        # A source alone compiles as itself, unless another target of the folder batched it (it is a header here).
        set(lone_header OFF)
        if(m EQUAL 1)
          list(GET members 0 only)
          get_property(batched GLOBAL PROPERTY BRUL_BATCHED_${dir})
          if(src_${only} IN_LIST batched)
            set(lone_header ON)
          endif()
        endif()
        if(m GREATER 1 OR lone_header)
          set(content "// Made by the build: these sources compiled as one file.\n")
          foreach(member IN LISTS members)
            string(APPEND content "#include \"${member}\"\n")
            set_source_files_properties(${src_${member}} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
            set_property(GLOBAL APPEND PROPERTY BRUL_BATCHED_${dir} ${src_${member}})
          endforeach()
          set(out ${bin}/batches/${target}/${n}.cpp)
          file(CONFIGURE OUTPUT ${out} CONTENT "${content}")
          list(APPEND batch_sources ${out})
          math(EXPR n "${n} + 1")
        endif()
        set(members "")
      endif()
    endforeach()
  endforeach()
  if(batch_sources)
    target_sources(${target} PRIVATE ${batch_sources})
  endif()
endfunction()

# The last step of the configuration: batches and precompiled headers for every target of ours.
function(brul_finish)
  get_property(targets GLOBAL PROPERTY BRUL_TARGETS)
  foreach(t IN LISTS targets)
    if(BRUL_UNITY)
      brul_batch(${t})
    endif()
    # A checked target of a partly checked build compiles without the shared precompiled headers, which are
    # made without the checks.
    set(checked OFF)
    if(BRUL_SANITIZE AND BRUL_SANITIZE_DIRS)
      get_target_property(dir ${t} SOURCE_DIR)
      foreach(d IN LISTS BRUL_SANITIZE_DIRS)
        if(dir STREQUAL "${PROJECT_SOURCE_DIR}/${d}" OR dir MATCHES "^${PROJECT_SOURCE_DIR}/${d}/")
          set(checked ON)
        endif()
      endforeach()
      if(checked)
        target_compile_options(${t} PRIVATE ${BRUL_SANITIZE_FLAGS})
      endif()
    endif()
    if(NOT BRUL_PCH OR checked)
      continue()
    endif()
    get_target_property(level ${t} BRUL_PCH_LEVEL)
    get_target_property(test ${t} BRUL_TEST)
    get_target_property(type ${t} TYPE)
    brul_links_qt(qt ${t})
    get_target_property(pic_prop ${t} POSITION_INDEPENDENT_CODE)
    # Qt hands -fPIC to everything that links it, programs included, so they share the libraries' kind; a
    # header made with -fPIE would be refused by them and every batch compiled without it.
    set(pic "")
    if(qt OR (pic_prop AND NOT type STREQUAL "EXECUTABLE"))
      set(pic pic)
    endif()
    brul_pch_holder(holder ${level} ${test} "${pic}")
    target_precompile_headers(${t} REUSE_FROM ${holder})
  endforeach()
endfunction()
