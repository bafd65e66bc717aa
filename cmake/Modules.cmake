# mossbrew_module(NAME DEPS ...): engine/NAME/*.cpp becomes the static library mb_NAME.
# A folder that has no sources yet becomes an interface library, so the list above can
# name every module before all of them exist.
set(MOSSBREW_ENGINE_MODULES "")
function(mossbrew_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/${name}/*.cpp)
  if(srcs)
    add_library(mb_${name} STATIC ${srcs})
    target_include_directories(mb_${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(mb_${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  else()
    add_library(mb_${name} INTERFACE)
    target_include_directories(mb_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(mb_${name} INTERFACE ${M_DEPS})
  endif()
  set(MOSSBREW_ENGINE_MODULES ${MOSSBREW_ENGINE_MODULES} mb_${name} PARENT_SCOPE)
endfunction()

# mossbrew_test_dir(DIR LIBS ...): every *_test.cpp under tests/DIR builds into one GoogleTest
# binary test_DIR whose cases ctest lists one by one.
function(mossbrew_test_dir dir)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" tname ${dir})
  add_executable(test_${tname} ${srcs})
  target_include_directories(test_${tname} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(test_${tname} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  include(GoogleTest)
  gtest_discover_tests(test_${tname} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "MOSSBREW_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endfunction()

# mossbrew_game_check(NAME SCRIPT [WINDOWED] [TIMEOUT s] [ARGS ...]): a Python check in the calling
# folder that drives the real game executable; its command line names the game, the save tool,
# then ARGS, and the game reads the shipped assets. WINDOWED checks run in a real window under
# Xvfb, carry the label "windowed", and are left out without the window backend or xvfb-run.
function(mossbrew_game_check name script)
  cmake_parse_arguments(C "WINDOWED" "TIMEOUT" "ARGS" ${ARGN})
  if(NOT C_TIMEOUT)
    set(C_TIMEOUT 120)
  endif()
  set(labels "")
  if(C_WINDOWED)
    find_program(XVFB_RUN xvfb-run)
    if(NOT TARGET mb_backend_sdl OR NOT XVFB_RUN)
      return()
    endif()
    set(labels LABELS windowed)
  endif()
  add_test(NAME ${name}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/${script} $<TARGET_FILE:mossbrew>
                   $<TARGET_FILE:mossbrew-save> ${C_ARGS})
  set_tests_properties(${name} PROPERTIES ${labels} TIMEOUT ${C_TIMEOUT}
                       ENVIRONMENT "MOSSBREW_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endfunction()
