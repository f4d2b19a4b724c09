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

# vantle_library(NAME area DEPS ...): one static library per source folder; every .cpp
# in the folder belongs to it, so adding a unit needs no edit here.
function(vantle_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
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
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE vantle_options)
endfunction()

# vantle_test(NAME binary DEPS ... [MAIN plain|core|gui] [ENV k=v ...]): one GoogleTest
# binary from every .cpp in the folder; each test case becomes a CTest test. MAIN core
# and gui create a QCoreApplication or QApplication before the tests run.
function(vantle_test name)
  cmake_parse_arguments(ARG "" "MAIN" "DEPS;ENV" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  if(ARG_MAIN STREQUAL "gui")
    list(APPEND sources "${PROJECT_SOURCE_DIR}/tests/support/GuiTestMain.cpp")
    set(main_lib Qt6::Widgets)
  elseif(ARG_MAIN STREQUAL "core")
    list(APPEND sources "${PROJECT_SOURCE_DIR}/tests/support/CoreTestMain.cpp")
    set(main_lib Qt6::Core)
  else()
    set(main_lib GTest::gtest_main)
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock ${main_lib} vantle_options)
  target_compile_definitions(${name} PRIVATE VANTLE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${ARG_ENV}")
endfunction()
