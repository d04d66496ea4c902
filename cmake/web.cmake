# The site: designer, triangle and evolve in the browser, built with
# Emscripten (make web). The browser has no SDL, libpng or libedit: the
# screen goes to a canvas through the browser backend (screen/web) and
# evolve's lines come from the page (evolve/web_input.cpp). What runs is the
# programs' own code, the same sources as the native build's libraries.

# Clang's -Wconversion also takes in signedness, which the native build's
# compiler leaves out; the sources are written to the native build's warnings.
add_compile_options(-Wno-sign-conversion)
# Draw and Paint are most of what a visitor waits for. Every browser of the
# last years runs more than WebAssembly's first instructions, which this
# Emscripten sticks to unless told: vectors (as the native compiler uses
# them), 16-bit sign extension, conversions to integers without a range test
# around each, and memset and memcpy as one instruction. Optimising across
# the files then takes the drawing of lines into Draw.
set(web_code -msimd128 -msign-ext -mnontrapping-fptoint -mbulk-memory -flto)
add_compile_options(${web_code})
add_link_options(${web_code})

add_subdirectory(common)

# The native libraries' sources, found by folder so that the two builds
# cannot drift apart: every file but the entry points, and in screen/ none
# of the window's files, which need SDL, nor the PNG writer, which needs
# libpng. The window's key map and text decoding are plain tables that the
# browser backend shares, for the same key codes as the desktop.
function(arboria_web_sources variable folder exclude)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "${exclude}")
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

arboria_web_sources(screen_sources screen "/(window_[a-z_]+|png_writer)\\.cpp$")
add_library(screen STATIC ${screen_sources})
target_include_directories(screen PUBLIC ${CMAKE_SOURCE_DIR})

# The key map is written against SDL's scancode numbers; Emscripten's own
# copy of that header (no SDL library) gives them.
add_library(screen_web STATIC
  screen/web/canvas_picture.cpp screen/web/web_backend.cpp screen/web/web_keys.cpp
  screen/web/web_session.cpp screen/window_keys.cpp screen/window_text.cpp)
target_include_directories(screen_web PRIVATE ${EMSCRIPTEN_SYSROOT}/include/SDL)
target_link_libraries(screen_web PUBLIC screen common)

arboria_web_sources(designer_sources designer "/main\\.cpp$")
add_library(designer_core STATIC ${designer_sources})
target_link_libraries(designer_core PUBLIC common screen)

arboria_web_sources(triangle_sources triangle "/main\\.cpp$")
add_library(triangle_core STATIC ${triangle_sources})
target_link_libraries(triangle_core PUBLIC common screen)

arboria_web_sources(evolve_sources evolve "/main\\.cpp$")
add_library(evolve_core STATIC ${evolve_sources})
target_link_libraries(evolve_core PUBLIC common)

# The programs: NAME.js and NAME.wasm beside the pages, in the build folder's
# top, which is the site.
#
# Asyncify instruments every function that may be on the stack when the
# program sleeps, and must take every call through a function pointer for
# one that may. Two kinds of function never sleep, and left out they cost a
# Draw much less: C's output (the C library's functions), which writes
# through its FILE's pointers but never waits for the page, and the
# screen's drawing operations, which tell the backend every so many calls
# (drawing_tick) but never wait there: the browser backend waits only in
# key_pressed and get_key, and every long drawing polls the keyboard. Each
# program names those that its link leaves (the others are inlined where
# they are called): a name that no longer matches is only a warning at the
# link, and costs speed, never correctness.
set(output_never_sleeps printf_core pad pop_arg close_file "operator new*")
set(drawing_never_sleeps "line_to(short, short)" "out_text(char const*)")

set(web_site ${CMAKE_BINARY_DIR})
set(program_library ${CMAKE_SOURCE_DIR}/web/programs/program_library.js)
set(screen_library ${CMAKE_SOURCE_DIR}/screen/web/web_page_library.js)
set(web_link_options
  -sASYNCIFY -sEXIT_RUNTIME=1 -sFILESYSTEM=0 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  "SHELL:--js-library ${program_library}")
set(screen_link_options
  "SHELL:--js-library ${screen_library}"
  "-sASYNCIFY_IMPORTS=['web_page_wait_for_key','web_page_yield']")

# arboria_web_program(target [SCREEN] NEVER_SLEEPS name...): SCREEN for a
# program on the browser backend.
function(arboria_web_program target)
  cmake_parse_arguments(PARSE_ARGV 1 web "SCREEN" "" "NEVER_SLEEPS")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${web_site} SUFFIX .js)
  # The names go in a file, one a line, for the names with commas.
  set(never_sleeps ${CMAKE_CURRENT_BINARY_DIR}/${target}_never_sleeps.txt)
  list(JOIN web_NEVER_SLEEPS "\n" names)
  file(WRITE ${never_sleeps} "${names}\n")
  target_link_options(${target} PRIVATE ${web_link_options} -sASYNCIFY_REMOVE=@${never_sleeps})
  set(libraries ${program_library})
  if(web_SCREEN)
    target_link_options(${target} PRIVATE ${screen_link_options})
    list(APPEND libraries ${screen_library})
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${libraries})
endfunction()

add_executable(designer web/programs/designer.cpp)
target_link_libraries(designer PRIVATE designer_core screen_web)
arboria_web_program(designer SCREEN
  NEVER_SLEEPS ${output_never_sleeps} ${drawing_never_sleeps} __overflow __fwritex out)

add_executable(triangle web/programs/triangle.cpp)
target_link_libraries(triangle PRIVATE triangle_core screen_web)
arboria_web_program(triangle SCREEN NEVER_SLEEPS ${output_never_sleeps} ${drawing_never_sleeps} out)

add_executable(evolve evolve/main.cpp evolve/web_input.cpp)
target_link_libraries(evolve PRIVATE evolve_core)
arboria_web_program(evolve NEVER_SLEEPS ${output_never_sleeps} "*printf*" __fwritex out)

# The pages, their style and scripts and the pictures, copied beside the programs.
file(GLOB_RECURSE page_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/web
  ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.css ${CMAKE_SOURCE_DIR}/web/*.png)
file(GLOB page_scripts CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/web
  ${CMAKE_SOURCE_DIR}/web/*.js)
set(site_files)
foreach(file ${page_files} ${page_scripts})
  add_custom_command(OUTPUT ${web_site}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${file} ${web_site}/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${file} VERBATIM)
  list(APPEND site_files ${web_site}/${file})
endforeach()
add_custom_target(site ALL DEPENDS ${site_files})
