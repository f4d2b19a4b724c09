# Shared compile settings and the helpers every area's CMakeLists.txt uses.

add_library(vantle_options INTERFACE)
target_compile_options(vantle_options INTERFACE -Wall -Wextra -Wshadow -Wno-unused-parameter)
if(VANTLE_WERROR)
  target_compile_options(vantle_options INTERFACE -Werror)
endif()
if(VANTLE_SANITIZE)
  target_compile_options(vantle_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(vantle_options INTERFACE -fsanitize=address,undefined)
endif()

# Qt's moc over a target whose files come from a glob. In an existing Ninja build tree the
# autogen step reruns only when a file it already knew changes, so a header added later
# would never be moc'ed; whenever the set of files changes, its stamp is dropped so that
# the next build reruns it.
function(vantle_enable_automoc name)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_files.txt")
  string(REPLACE ";" "\n" files "${ARGN}")
  set(old_files "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" old_files)
  endif()
  if(NOT old_files STREQUAL "${files}")
    file(WRITE "${list_file}" "${files}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp")
  endif()
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# vantle_library(NAME area [NO_QT] DEPS ...): one static library per source folder; every
# .cpp in the folder belongs to it, so adding a unit needs no edit here. Qt's moc runs
# over every area but those marked NO_QT.
function(vantle_library name)
  cmake_parse_arguments(ARG "NO_QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT sources)
    # An area whose first unit has not landed yet still resolves for its dependants.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  if(NOT ARG_NO_QT)
    vantle_enable_automoc(${name} ${sources} ${headers})
  endif()
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE vantle_options)
endfunction()

# vantle_test(NAME binary [NO_QT] [BROWSER] DEPS ... [MAIN plain|core|gui] [ENV k=v ...]):
# one GoogleTest binary from every .cpp in the folder; each test case becomes a CTest test
# labelled "unit", or "browser" for binaries that start Chromium (those are left out of a
# sanitized tree). MAIN core and gui create a QCoreApplication or QApplication first; MAIN
# own leaves main() to the folder (e.g. to register URL schemes before the application).
function(vantle_test name)
  cmake_parse_arguments(ARG "NO_QT;BROWSER" "MAIN" "DEPS;ENV" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources OR (ARG_BROWSER AND VANTLE_SANITIZE))
    return()
  endif()
  if(ARG_MAIN STREQUAL "gui")
    list(APPEND sources "${PROJECT_SOURCE_DIR}/tests/support/GuiTestMain.cpp")
    set(main_lib Qt6::Widgets)
  elseif(ARG_MAIN STREQUAL "core")
    list(APPEND sources "${PROJECT_SOURCE_DIR}/tests/support/CoreTestMain.cpp")
    set(main_lib Qt6::Core)
  elseif(ARG_MAIN STREQUAL "own")
    set(main_lib "")
  else()
    set(main_lib GTest::gtest_main)
  endif()
  add_executable(${name} ${sources})
  if(NOT ARG_NO_QT)
    vantle_enable_automoc(${name} ${sources})
  endif()
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock ${main_lib} vantle_options)
  target_compile_definitions(${name} PRIVATE VANTLE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(ARG_BROWSER)
    set(labels browser)
    add_dependencies(vantle_browser_tests ${name})
  else()
    set(labels unit)
  endif()
  # An empty ENVIRONMENT value would swallow the key after it, so it is passed only when set.
  set(properties LABELS ${labels})
  if(ARG_ENV)
    list(APPEND properties ENVIRONMENT "${ARG_ENV}")
  endif()
  # The list is read from the binary when ctest starts. A sanitized binary of 200 MB on a
  # busy machine took longer than the default 5 s to list its tests, and the whole run
  # failed before its first test.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300 NO_PRETTY_VALUES
                       PROPERTIES ${properties})
endfunction()

# vantle_fuzz_target(NAME target SOURCE file.cpp CORPUS dir DEPS ...): the source defines
# LLVMFuzzerTestOneInput. Every build runs the checked-in corpus through it as an ordinary
# test; a clang build also gets the libFuzzer binary itself.
function(vantle_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "DEPS" ${ARGN})
  add_executable(${name}_corpus ${ARG_SOURCE} "${PROJECT_SOURCE_DIR}/fuzz/FuzzCorpusMain.cpp")
  target_link_libraries(${name}_corpus PRIVATE ${ARG_DEPS} vantle_options)
  add_test(NAME ${name}_corpus COMMAND ${name}_corpus "${ARG_CORPUS}")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name} ${ARG_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} vantle_options)
  endif()
endfunction()

# vantle_add_subject_folders(): areas such as bench/ and fuzz/ hold one
# folder per subject; each is added when it has a CMakeLists.txt.
function(vantle_add_subject_folders)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(child ${children})
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()
