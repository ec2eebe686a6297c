# One static library per folder, one test program per area.
#
# What a cold build costs is the compiler parsing the same headers (the standard library above all) and generating
# the same inline code again for every file it compiles, so:
#  - batches: the sources of one target are compiled up to BRUL_BATCH_SIZE at a time as one file (brul_batch);
#  - the test programs' own code is compiled without optimisation.
# Precompiled headers were tried and dropped: on this kind of machine, loading one (over 100 MB, mapped and
# faulted in page by page) cost a batch of sixteen sources as much as parsing what it includes, and each kind of
# header took 15 to 25 s to make.
# The batches are set up once every target is known (brul_finish, the last line of the top CMakeLists), because a
# source's own properties may be set after its target.

set(BRUL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)

option(BRUL_UNITY "Compile the sources of a target in batches" ON)
set(BRUL_BATCH_SIZE 16 CACHE STRING "At most this many sources of one target compiled together as one file")

# The garbage collector of GCC's front end runs over and over in a large file; with room to grow it runs
# seldom, which saves a tenth to a fifth of a compilation (memory is no constraint: a file takes well under
# a gigabyte).
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag("--param=ggc-min-expand=100" BRUL_HAVE_GGC_PARAMS)
if(BRUL_HAVE_GGC_PARAMS)
  add_compile_options(--param=ggc-min-expand=100 --param=ggc-min-heapsize=1048576)
endif()

# Records a target of ours for brul_finish, which puts its sources in batches.
function(brul_register name)
  set_property(GLOBAL APPEND PROPERTY BRUL_TARGETS ${name})
endfunction()

# Absolute paths of this build (helper programs, folders of the tree and of the build) that a target's code reads,
# as constants of one small generated source (brul_finish makes it, in the library brul_build_paths). The code that
# names them (each declares `extern const char* const NAME;`) then compiles alike in every clone and joins the
# batches; in a clone in another folder only that one file misses the cache.
#   brul_build_paths(target NAME "value" [NAME "value"...])
function(brul_build_paths target)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args name value)
    get_property(known GLOBAL PROPERTY BRUL_BUILD_PATH_${name} SET)
    if(known)
      get_property(known_value GLOBAL PROPERTY BRUL_BUILD_PATH_${name})
      if(NOT known_value STREQUAL value)
        message(FATAL_ERROR "The build path ${name} is given twice: ${known_value} and ${value}")
      endif()
    else()
      set_property(GLOBAL PROPERTY BRUL_BUILD_PATH_${name} "${value}")
      set_property(GLOBAL APPEND PROPERTY BRUL_BUILD_PATHS ${name})
    endif()
  endwhile()
  target_link_libraries(${target} PRIVATE brul_build_paths)
endfunction()

function(brul_build_paths_library)
  set(content "// Made by the build: the absolute paths of this build that the code reads.\n")
  get_property(names GLOBAL PROPERTY BRUL_BUILD_PATHS)
  foreach(name IN LISTS names)
    get_property(value GLOBAL PROPERTY BRUL_BUILD_PATH_${name})
    string(APPEND content "extern const char* const ${name};\nconst char* const ${name} = \"${value}\";\n")
  endforeach()
  set(out ${PROJECT_BINARY_DIR}/build_paths.cpp)
  file(GENERATE OUTPUT ${out} CONTENT "${content}")
  add_library(brul_build_paths STATIC ${out})
endfunction()

function(brul_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BRUL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  brul_register(${name})
endfunction()

# A test program. ctest runs its tests a few suites to a process (see cmake/brul_test_list.cmake); tests that
# need the template databases get BRUL_TEMPLATE_DIR from the testing library.
function(brul_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # A test's own code runs once per test and is mostly the expansions of the test macros: without optimisation it
  # compiles in about three quarters of the time of -O1, and the libraries under test (and the benchmarks) keep
  # the optimisation of the build type.
  target_compile_options(${name} PRIVATE ${BRUL_WARNINGS} -O0)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main brul_test_memory)
  # The database engine, loaded at run time, takes its memory through these (testing/extent_cache.cpp).
  target_link_options(${name} PRIVATE LINKER:--export-dynamic-symbol=mmap LINKER:--export-dynamic-symbol=mmap64
                      LINKER:--export-dynamic-symbol=munmap)
  brul_register(${name})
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

# The batches of one target: its sources in path order, split into as few batches of at most BRUL_BATCH_SIZE as
# they fill, of even sizes; each batch a generated file that includes them by their path below the source root (no
# absolute path, so a clone elsewhere hits the cache). A batch spans the target's folders: every batch parses the
# common headers and generates the inline code its sources share once more, so fewer and larger ones cost less.
# A source with definitions or options of its own compiles alone, as does one marked
# SKIP_UNITY_BUILD_INCLUSION (a file whose private names clash with a neighbour's).
function(brul_batch target)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(bin ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)
  set(files "")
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
    list(APPEND files ${rel})
    set(src_${rel} ${path})
  endforeach()
  list(SORT files)
  list(LENGTH files count)
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR batches "(${count} + ${BRUL_BATCH_SIZE} - 1) / ${BRUL_BATCH_SIZE}")
  set(batch_sources "")
  set(n 0)
  set(members "")
  set(i 0)
  foreach(rel IN LISTS files)
    list(APPEND members ${rel})
    math(EXPR i "${i} + 1")
    # Batch n ends at the n+1-th of `batches` even parts of the list.
    math(EXPR end "((${n} + 1) * ${count} + ${batches} - 1) / ${batches}")
    if(i EQUAL end)
      # A source alone compiles as itself, unless another target of the folder batched it (it is a header here).
      list(LENGTH members m)
      set(lone_header OFF)
      if(m EQUAL 1)
        get_property(batched GLOBAL PROPERTY BRUL_BATCHED_${dir})
        if(src_${rel} IN_LIST batched)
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
      endif()
      math(EXPR n "${n} + 1")
      set(members "")
    endif()
  endforeach()
  if(batch_sources)
    target_sources(${target} PRIVATE ${batch_sources})
  endif()
endfunction()

# The last step of the configuration: batches for every target of ours, and the checks of a partly checked build.
function(brul_finish)
  brul_build_paths_library()
  get_property(targets GLOBAL PROPERTY BRUL_TARGETS)
  foreach(t IN LISTS targets)
    if(BRUL_UNITY)
      brul_batch(${t})
    endif()
    if(BRUL_SANITIZE AND BRUL_SANITIZE_DIRS)
      get_target_property(dir ${t} SOURCE_DIR)
      foreach(d IN LISTS BRUL_SANITIZE_DIRS)
        if(dir STREQUAL "${PROJECT_SOURCE_DIR}/${d}" OR dir MATCHES "^${PROJECT_SOURCE_DIR}/${d}/")
          target_compile_options(${t} PRIVATE ${BRUL_SANITIZE_FLAGS})
          break()
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()
