# Shared build helpers: warnings, ccache, sanitizers, and one macro to
# declare a library with its GoogleTest executable.

find_program(TF_CCACHE ccache)
if(TF_CCACHE)
  # Units compiled with a precompiled header are cached only with this sloppiness
  # (the header's own dependencies still key the cache).
  set(TF_CCACHE_LAUNCHER "${CMAKE_COMMAND}" -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" "${TF_CCACHE}")
  set(CMAKE_C_COMPILER_LAUNCHER ${TF_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TF_CCACHE_LAUNCHER})
endif()

# Source paths compiled into the programs (__FILE__ in log lines, assertion and
# crash reports, debug information) are relative to the repository root, so no
# build machine's folder shows in them. The second form is the root as seen from
# the build folder, which a compiler launcher (ccache with base_dir) may pass instead.
file(RELATIVE_PATH TF_SOURCE_FROM_BUILD "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}")
string(REGEX REPLACE "/+$" "" TF_SOURCE_FROM_BUILD "${TF_SOURCE_FROM_BUILD}")
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")
if(TF_SOURCE_FROM_BUILD AND NOT IS_ABSOLUTE "${TF_SOURCE_FROM_BUILD}")
  add_compile_options("-ffile-prefix-map=${TF_SOURCE_FROM_BUILD}/=")
endif()

add_library(tf_options INTERFACE)
target_compile_options(tf_options INTERFACE -Wall -Wextra -Wno-unused-parameter -fno-fast-math)
# A precompiled header GCC refuses (options that differ from the lender's) is
# reported instead of being parsed again in silence.
if(TF_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tf_options INTERFACE -Winvalid-pch)
endif()
# TF_WERROR (set by tools/test.sh) turns GCC's warnings into errors, so a
# warning cannot land unseen.
if(TF_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tf_options INTERFACE -Werror)
endif()
string(TOLOWER "${TF_SANITIZE}" TF_SANITIZE_KIND)
if(TF_SANITIZE_KIND STREQUAL "thread")
  target_compile_options(tf_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tf_options INTERFACE -fsanitize=thread)
elseif(TF_SANITIZE)
  target_compile_options(tf_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tf_options INTERFACE -fsanitize=address,undefined)
endif()
# A target with the property TF_NO_VPTR_CHECK set compiles without the vptr check.
# The option follows the sanitizer flags (the global ones of TF_FUZZ and those
# above): a -fsanitize=undefined after it would switch the check back on.
if(TF_FUZZ OR (TF_SANITIZE AND NOT TF_SANITIZE_KIND STREQUAL "thread"))
  target_compile_options(tf_options INTERFACE
    "$<$<BOOL:$<TARGET_PROPERTY:TF_NO_VPTR_CHECK>>:-fno-sanitize=vptr>")
endif()

# Include convention: a source includes a header by its file name alone
# ("cmBaseManager.h"), found through the header roots of its own library and of
# the libraries it links; a library never sees the headers of a library above
# it, so an upward include fails to compile. Test support is the one exception:
# tests include it as "TestSupport/<file>.h". Header file names are therefore
# unique in the tree, which the configure checks (tf_check_header_names).

# tf_add_library(<target> [DIR <folder> | DIRS <folder>...] [SOURCES ...]
#                [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [INCLUDE_DIRS ...] [PCH <header>...])
# Sources default to every .cpp under the folders except tests/ and bench/.
# With DIR the folder itself is the header root; with DIRS every folder below
# them that holds a header is one. Every dependency must already be a target:
# a missing one stops the configure. PCH: see tf_library_build_settings.
function(tf_add_library target)
  cmake_parse_arguments(A "" "DIR;EXCLUDE" "DIRS;SOURCES;PUBLIC_DEPS;PRIVATE_DEPS;INCLUDE_DIRS;PCH" ${ARGN})
  set(roots "")
  if(A_DIRS)
    set(folders ${A_DIRS})
    foreach(folder IN LISTS folders)
      file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${folder}/*.h")
      list(FILTER headers EXCLUDE REGEX "/(tests|bench)/")
      if(A_EXCLUDE)
        list(FILTER headers EXCLUDE REGEX "${A_EXCLUDE}")
      endif()
      foreach(h IN LISTS headers)
        get_filename_component(d "${h}" DIRECTORY)
        list(APPEND roots "${d}")
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES roots)
  else()
    if(NOT A_DIR)
      set(A_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    set(folders "${A_DIR}")
    set(roots "${A_DIR}")
  endif()
  if(NOT A_SOURCES)
    foreach(folder IN LISTS folders)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.c")
      list(APPEND A_SOURCES ${found})
    endforeach()
    list(FILTER A_SOURCES EXCLUDE REGEX "/(tests|bench)/")
    if(A_EXCLUDE)
      list(FILTER A_SOURCES EXCLUDE REGEX "${A_EXCLUDE}")
    endif()
  endif()
  foreach(dep IN LISTS A_PUBLIC_DEPS A_PRIVATE_DEPS)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "tf_add_library(${target}): dependency '${dep}' is not a target. "
        "Declare it before ${target}: folders join the build in dependency order (TF_SUBDIRS in the top "
        "CMakeLists.txt, then the layer folders in Game/Dev/GameClient/CMakeLists.txt).")
    endif()
  endforeach()
  tf_check_header_names(${target} ${folders})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${roots} ${A_INCLUDE_DIRS})
  target_link_libraries(${target} PUBLIC ${A_PUBLIC_DEPS} PRIVATE tf_options ${A_PRIVATE_DEPS})
  tf_library_build_settings(${target} PCH ${A_PCH})
endfunction()

# tf_library_build_settings(<library> [PCH <header>...]): how a static library
# is compiled. tf_add_library calls it; a library declared by hand calls it too.
# - PCH names the headers most of the library's sources include (by file name,
#   or <system header>), chosen from the include counts of a build
#   (tools/buildstats.py pch <build> <library>); at most a dozen, each of the
#   library itself or of a library it links, which the configure checks.
#   Without PCH a library shares the precompiled header of the deepest library
#   below it that has a list of its own (each header list is compiled once).
# - TF_UNITY_LIBS compiles the sources in unity batches of TF_UNITY_LIBS_BATCH.
#   A source that cannot share a batch sets SKIP_UNITY_BUILD_INCLUSION, with a
#   comment saying why.
function(tf_library_build_settings target)
  cmake_parse_arguments(A "" "" "PCH" ${ARGN})
  if(TF_UNITY_LIBS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TF_UNITY_LIBS_BATCH})
    # As for the test batches (tf_test_build_settings): a class of one source
    # with a field of an anonymous-namespace type is not a header's class.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  if(NOT TF_PCH)
    return()
  endif()
  list(LENGTH A_PCH count)
  if(count GREATER 12)
    message(FATAL_ERROR "${target}: ${count} precompiled headers; keep the dozen most included")
  endif()
  if(count EQUAL 0)
    tf_borrow_pch(${target})
    return()
  endif()
  tf_pch_header_paths(headers ${target} ${target} ${A_PCH})
  target_precompile_headers(${target} PRIVATE ${headers})
  set_property(TARGET ${target} PROPERTY TF_OWN_PCH ON)
endfunction()

# tf_pch_header_paths(<out var> <who> <library> <header>...): the headers of a
# precompiled list (file names of the tree, or <system header>) as compile
# items; each must belong to <library> or a library it links, else the
# configure stops naming <who>.
function(tf_pch_header_paths out who lib)
  tf_link_closure(${lib} closure)
  set(headers "")
  foreach(name IN LISTS ARGN)
    if(name MATCHES "^<.*>$")
      list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${name}>")
      continue()
    endif()
    get_property(path GLOBAL PROPERTY "TF_HEADER_${name}")
    get_property(owner GLOBAL PROPERTY "TF_HEADER_OWNER_${name}")
    if(NOT path)
      message(FATAL_ERROR "${who}: precompiled header '${name}' is no header of the tree")
    endif()
    if(NOT owner STREQUAL lib AND NOT owner IN_LIST closure)
      message(FATAL_ERROR "${who}: precompiled header '${name}' belongs to ${owner}, which ${lib} does not link")
    endif()
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${path}>")
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# tf_borrow_pch(<target>): the deepest library the target links that has a
# header list of its own (the one that links most) lends its precompiled header.
function(tf_borrow_pch target)
  tf_link_closure(${target} closure)
  set(lender "")
  set(lender_size -1)
  foreach(lib IN LISTS closure)
    get_property(own TARGET ${lib} PROPERTY TF_OWN_PCH)
    if(own)
      tf_link_closure(${lib} below)
      list(LENGTH below size)
      if(size GREATER lender_size)
        set(lender ${lib})
        set(lender_size ${size})
      endif()
    endif()
  endforeach()
  if(lender)
    target_precompile_headers(${target} REUSE_FROM ${lender})
  endif()
endfunction()

# tf_link_closure(<target> <out var>): every target the target links, directly or not.
function(tf_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    get_target_property(ilibs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS libs ilibs)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(TARGET ${l} AND NOT l IN_LIST seen)
        list(APPEND seen ${l})
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# tf_check_header_names(<owner> <folder>...): stops the configure when a header
# under the folders has the file name of one seen before (in any library).
function(tf_check_header_names owner)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${folder}/*.h")
    list(FILTER headers EXCLUDE REGEX "/(tests|bench)/")
    foreach(h IN LISTS headers)
      get_filename_component(name "${h}" NAME)
      get_property(other GLOBAL PROPERTY "TF_HEADER_${name}")
      if(other AND NOT other STREQUAL h)
        message(FATAL_ERROR "${owner}: header file name '${name}' is used twice:\n  ${other}\n  ${h}\n"
          "Headers are included by file name, so each name must be unique.")
      endif()
      set_property(GLOBAL PROPERTY "TF_HEADER_${name}" "${h}")
      set_property(GLOBAL PROPERTY "TF_HEADER_OWNER_${name}" "${owner}")
    endforeach()
  endforeach()
endfunction()

# tf_add_tests(<library> PREFIX <name.> [DIR <tests folder> | DIRS <tests folder>...]
#              [DATA_DIR <folder>] [DEPS ...] [LONG <gtest filter>])
# One GoogleTest executable per library (<library>_tests) from the .cpp files
# of the test folders; CTest names carry the prefix. TF_TEST_DATA_DIR is
# DATA_DIR, by default the data/ folder of the first test folder. Tests of the
# LONG filter (GoogleTest's --gtest_filter form, positive patterns only) need
# minutes on a busy machine: they get a timeout of 900 s and the label "long"
# (ctest -L long runs them, -LE long leaves them out); the others 300 s.
function(tf_add_tests lib)
  if(NOT TF_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "PREFIX;DIR;DATA_DIR;LONG" "DIRS;DEPS" ${ARGN})
  if(NOT A_DIRS)
    if(A_DIR)
      set(A_DIRS "${A_DIR}")
    else()
      set(A_DIRS "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    endif()
  endif()
  set(A_SOURCES "")
  foreach(dir IN LISTS A_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND A_SOURCES ${found})
  endforeach()
  if(NOT A_SOURCES)
    return()
  endif()
  if(NOT A_DATA_DIR)
    list(GET A_DIRS 0 first_dir)
    set(A_DATA_DIR "${first_dir}/data")
  endif()
  set(exe ${lib}_tests)
  add_executable(${exe} ${A_SOURCES})
  target_link_libraries(${exe} PRIVATE ${lib} ${A_DEPS} tf_testmain GTest::gtest tf_options)
  target_compile_definitions(${exe} PRIVATE TF_TEST_DATA_DIR="${A_DATA_DIR}")
  tf_test_build_settings(${exe})
  if(A_LONG)
    gtest_discover_tests(${exe} TEST_PREFIX "${A_PREFIX}" DISCOVERY_TIMEOUT 120 TEST_FILTER "-${A_LONG}"
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTIES TIMEOUT 300)
    gtest_discover_tests(${exe} TEST_PREFIX "${A_PREFIX}" DISCOVERY_TIMEOUT 120 TEST_FILTER "${A_LONG}"
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTIES TIMEOUT 900 LABELS long)
  else()
    gtest_discover_tests(${exe} TEST_PREFIX "${A_PREFIX}" DISCOVERY_TIMEOUT 120
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# tf_test_build_settings(<executable>): the precompiled test header, the test
# optimisation level TF_TESTS_OPT and, with TF_UNITY_TESTS, the unity batches
# every test executable shares. tf_add_tests calls it; a test executable
# declared by hand calls it too.
function(tf_test_build_settings exe)
  # The shared precompiled test header, built with the test main, or the one of
  # the deepest library the executable links that has a test header of its own
  # (tf_add_test_pch).
  if(TF_PCH)
    get_property(providers GLOBAL PROPERTY TF_TEST_PCH_PROVIDERS)
    tf_link_closure(${exe} closure)
    set(provider tf_testmain)
    set(provider_size -1)
    foreach(p IN LISTS providers)
      get_property(base TARGET ${p} PROPERTY TF_TEST_PCH_BASE)
      if(base IN_LIST closure)
        tf_link_closure(${base} below)
        list(LENGTH below size)
        if(size GREATER provider_size)
          set(provider ${p})
          set(provider_size ${size})
        endif()
      endif()
    endforeach()
    target_precompile_headers(${exe} REUSE_FROM ${provider})
    # The shared header was compiled with the core's definitions (Boost's, through
    # viriv_core); a test executable below the core must define the same, or GCC
    # refuses the header (-Winvalid-pch).
    target_compile_definitions(${exe} PRIVATE BOOST_ALL_NO_LIB)
  endif()
  if(TF_TESTS_OPT)
    separate_arguments(opt UNIX_COMMAND "${TF_TESTS_OPT}")
    target_compile_options(${exe} PRIVATE ${opt})
  endif()
  if(TF_UNITY_TESTS)
    set_target_properties(${exe} PROPERTIES UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${TF_UNITY_TESTS_BATCH})
    # A batch includes its test sources, so GCC takes their anonymous-namespace
    # fixtures for types of a header and warns that the test classes derived
    # from them have linkage. Inside a .cpp that is intended; the build without
    # unity batches still reports the warning for real headers.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${exe} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# tf_add_test_pch(<provider> BASE <library> HEADERS <header>...): a precompiled
# test header for the test executables that link <library>: the shared one
# (tfTestPch.h) and up to a dozen headers of <library> or below, named as in
# tf_library_build_settings and chosen from the include counts of its tests
# (tools/buildstats.py pch <build> <library>_tests). <provider> is an empty
# library that compiles it with the test executables' options.
function(tf_add_test_pch provider)
  cmake_parse_arguments(A "" "BASE" "HEADERS" ${ARGN})
  if(NOT TF_PCH OR NOT TF_BUILD_TESTS)
    return()
  endif()
  list(LENGTH A_HEADERS count)
  if(count GREATER 12)
    message(FATAL_ERROR "${provider}: ${count} precompiled headers; keep the dozen most included")
  endif()
  tf_pch_header_paths(headers ${provider} ${A_BASE} ${A_HEADERS})
  list(PREPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${TF_TESTSUPPORT_DIR}/tfTestPch.h>")
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${provider}.cpp")
  if(NOT EXISTS "${source}")
    file(WRITE "${source}" "// Compiles the precompiled test header of ${A_BASE}'s tests.\n")
  endif()
  add_library(${provider} STATIC "${source}")
  target_link_libraries(${provider} PRIVATE ${A_BASE} tf_testmain GTest::gtest tf_options)
  target_compile_definitions(${provider} PRIVATE BOOST_ALL_NO_LIB)
  if(TF_TESTS_OPT)
    separate_arguments(opt UNIX_COMMAND "${TF_TESTS_OPT}")
    target_compile_options(${provider} PRIVATE ${opt})
  endif()
  target_precompile_headers(${provider} PRIVATE ${headers})
  set_property(TARGET ${provider} PROPERTY TF_TEST_PCH_BASE ${A_BASE})
  set_property(GLOBAL APPEND PROPERTY TF_TEST_PCH_PROVIDERS ${provider})
endfunction()

set(TF_TESTSUPPORT_DIR "${CMAKE_CURRENT_LIST_DIR}/../Platform/Libs/TestSupport")
cmake_path(NORMAL_PATH TF_TESTSUPPORT_DIR)

# tf_add_benchmark(<name> SOURCES ... DEPS ...): built, never run by ctest.
function(tf_add_benchmark name)
  # Every benchmark program is listed, built or not, for tools/bench.sh --check-lists.
  set_property(GLOBAL APPEND PROPERTY TF_BENCHMARK_PROGRAMS "${name}\t${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT TF_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark_main tf_options)
  # A benchmark parses the headers of the libraries it measures: it borrows
  # their precompiled header.
  if(TF_PCH)
    tf_borrow_pch(${name})
  endif()
endfunction()

# At the end of the configure, tf_imported_files.txt in the build folder lists
# every absolute file or folder the imported targets name (their locations in
# every configuration, include folders, libraries given by path), one a line
# as "<target><tab><file>";
# tools/check-deps.sh finds the package of each. Targets of find_package are
# global so that the top folder sees those found in sub-folders.
set(CMAKE_FIND_PACKAGE_TARGETS_GLOBAL ON)
function(tf_collect_imported_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY IMPORTED_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tf_collect_imported_targets("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(tf_write_imported_files)
  tf_collect_imported_targets("${CMAKE_SOURCE_DIR}" targets)
  set(files "")
  foreach(t IN LISTS targets)
    if(NOT TARGET ${t})
      continue() # a folder's own target (pkg-config), not visible here
    endif()
    set(props IMPORTED_LOCATION IMPORTED_IMPLIB INTERFACE_INCLUDE_DIRECTORIES
      INTERFACE_SYSTEM_INCLUDE_DIRECTORIES INTERFACE_LINK_LIBRARIES)
    get_target_property(configs ${t} IMPORTED_CONFIGURATIONS)
    if(configs)
      foreach(c IN LISTS configs)
        string(TOUPPER "${c}" c)
        list(APPEND props IMPORTED_LOCATION_${c} IMPORTED_IMPLIB_${c} INTERFACE_LINK_LIBRARIES_${c})
      endforeach()
    endif()
    foreach(p IN LISTS props)
      get_target_property(values ${t} ${p})
      if(NOT values)
        continue()
      endif()
      foreach(v IN LISTS values)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" v "${v}")
        if(IS_ABSOLUTE "${v}" AND NOT v MATCHES "\\$<")
          list(APPEND files "${t}\t${v}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(JOIN files "\n" text)
  file(WRITE "${CMAKE_BINARY_DIR}/tf_imported_files.txt" "${text}\n")
endfunction()
cmake_language(DEFER CALL tf_write_imported_files)

# At the end of the configure, tf_benchmarks.txt in the build folder lists every
# benchmark program the tree declares, one a line as "<program><tab><folder>";
# tools/bench.sh --check-lists compares it with its table and docs/benchmarks.md.
function(tf_write_benchmark_list)
  get_property(programs GLOBAL PROPERTY TF_BENCHMARK_PROGRAMS)
  list(SORT programs)
  list(JOIN programs "\n" text)
  file(WRITE "${CMAKE_BINARY_DIR}/tf_benchmarks.txt" "${text}\n")
endfunction()
cmake_language(DEFER CALL tf_write_benchmark_list)
