# The web build (emscripten, from scripts/build web): the game and its data become a static site
# in build-web/site/: our own page (web/), mossbrew.js + .wasm + its worker, and the data package.
# The libraries come from the prefix scripts/setup-web-deps builds (MOSSBREW_WEB_PREFIX); the
# engine and game compile as on the desktop, with -pthread from the toolchain flags.
if(NOT MOSSBREW_WEB_PREFIX)
  message(FATAL_ERROR "the web build needs -DMOSSBREW_WEB_PREFIX=DIR (scripts/build web sets it)")
endif()

# Every object shares the page's memory with the game's worker threads; C++ exceptions are
# emscripten's (the scene and save readers catch them). The compat headers fill in what this
# emscripten's libc++ lacks (std coroutines, float to_chars).
string(APPEND CMAKE_C_FLAGS " -pthread")
string(APPEND CMAKE_CXX_FLAGS " -pthread -fexceptions -isystem ${CMAKE_SOURCE_DIR}/backends/web/compat"
       " -Wno-deprecated-experimental-coroutine")

# No shared libraries in a page: the lookup of the video and HTTP modules hands out the linked-in
# entry points instead of opening files.
get_target_property(mb_core_srcs mb_core SOURCES)
list(FILTER mb_core_srcs EXCLUDE REGEX "/RuntimeModule\\.cpp$")
set_property(TARGET mb_core PROPERTY SOURCES ${mb_core_srcs} ${CMAKE_SOURCE_DIR}/backends/web/WebModules.cpp)

add_subdirectory(${CMAKE_SOURCE_DIR}/backends/sdl ${CMAKE_BINARY_DIR}/backends/sdl)
file(GLOB headless_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/backends/headless/*.cpp)
file(GLOB web_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/backends/web/*.cpp)
list(FILTER web_srcs EXCLUDE REGEX "/WebModules\\.cpp$")
add_library(mb_backend_web STATIC ${headless_srcs} ${web_srcs} ${CMAKE_SOURCE_DIR}/backends/ffmpeg/FfmpegCodecs.cpp)
target_include_directories(mb_backend_web PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(mb_backend_web PUBLIC mb_engine mb_backend_sdl PRIVATE PkgConfig::FFMPEG)

add_subdirectory(${CMAKE_SOURCE_DIR}/game ${CMAKE_BINARY_DIR}/game)

# Debian's emscripten finds the JavaScript tools of its link step only through NODE_PATH.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
file(GLOB app_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp)
add_executable(mossbrew ${app_srcs})
target_link_libraries(mossbrew PRIVATE mb_game mb_engine mb_backend_web)
target_compile_definitions(mossbrew PRIVATE MOSSBREW_HAVE_WINDOW=1)
set(site ${CMAKE_BINARY_DIR}/site)
set_target_properties(mossbrew PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX .js)
# The game's start waits until every one of these workers has loaded the game's code, each on a
# core of its own: six cover the threads the game keeps at once (scene parses, the picture
# prefetcher, an HTTP request, the video decoder) and start 50 ms sooner than twelve did. A
# thread beyond them gets a worker of its own, once the game gives the page its thread back.
set(MOSSBREW_WEB_POOL 6 CACHE STRING "worker threads the page starts with the game")
target_link_options(mossbrew PRIVATE
  -pthread -fexceptions -sPTHREAD_POOL_SIZE=${MOSSBREW_WEB_POOL}
  # The frame loop and the driver stay loops; they give the browser its thread back at each
  # frame's wait.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sMAXIMUM_MEMORY=2147483648
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=web,worker
  # The page starts main itself, as an asynchronous call, to hear the status it returns: main
  # gives the thread back at every frame, and emscripten would not tell.
  -sINVOKE_RUN=0 -sEXPORTED_FUNCTIONS=_main,_malloc
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ENV,addRunDependency,removeRunDependency,ccall,setValue,stringToUTF8,lengthBytesUTF8
  # What SDL's audio and its callbacks call (emscripten's own SDL port would pull them in).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/backends/web/library-funcs.json)

# The data packages: what the game loads at run time (the level sources are the tools' input).
# The start-up package holds what the intro and the main menu need; the videos, the levels'
# backdrops and music, the potions' items and the workshop's pictures come in a second package
# the page fetches once the first frame is drawn (and holds a scene that shows one of them back
# until it is in: make-site.py lists those scenes).
find_program(PYTHON3 python3 REQUIRED)
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
list(FILTER web_assets EXCLUDE REGEX "/assets/levels/")
set(web_later_globs video/*.mp4 textures/Backdrop* audio/LevelMusic* textures/Item*
    textures/Cauldron.png textures/Socket.png textures/StatusPlate.png)
set(web_later_args)
set(web_later_excludes)
foreach(pattern IN LISTS web_later_globs)
  list(APPEND web_later_excludes ${CMAKE_SOURCE_DIR}/assets/${pattern})
  file(GLOB matched CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/${pattern})
  foreach(f IN LISTS matched)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/assets ${f})
    list(APPEND web_later_args ${f}@/assets/${rel})
  endforeach()
endforeach()
add_custom_command(
  OUTPUT ${site}/mossbrew.data ${site}/mossbrew-data.js
  COMMAND ${PYTHON3} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${site}/mossbrew.data
          --preload ${CMAKE_SOURCE_DIR}/assets@/assets
          --exclude ${CMAKE_SOURCE_DIR}/assets/levels/* ${web_later_excludes}
          --js-output=${site}/mossbrew-data.js --no-node
  DEPENDS ${web_assets} VERBATIM)
add_custom_command(
  OUTPUT ${site}/mossbrew-later.data ${site}/mossbrew-later-data.js
  COMMAND ${PYTHON3} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${site}/mossbrew-later.data
          --preload ${web_later_args} --js-output=${site}/mossbrew-later-data.js --no-node
  DEPENDS ${web_assets} VERBATIM)
# The page, its service worker and the version they share.
file(GLOB web_page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_command(
  OUTPUT ${site}/index.html
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/web/make-site.py ${CMAKE_SOURCE_DIR} ${site} ${PROJECT_VERSION}
  DEPENDS ${web_page} ${site}/mossbrew.data ${site}/mossbrew-later.data mossbrew VERBATIM)
add_custom_target(mossbrew-site ALL DEPENDS ${site}/index.html ${site}/mossbrew.data ${site}/mossbrew-later.data)
