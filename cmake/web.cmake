# The site's build settings: designer, triangle and evolve in the browser,
# built with Emscripten (make web). The browser has no SDL, libpng or
# libedit: the screen goes to a canvas through the browser backend
# (backends/web) and evolve's lines come from the page. What runs is the
# programs' own code, from the same folders as the native build's.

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

# The programs: NAME.js and NAME.wasm beside the pages in the build folder's
# site/, which holds the site and nothing else: the build's own files stay
# outside what a server serves.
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

set(web_site ${CMAKE_BINARY_DIR}/site)
set(program_library ${CMAKE_SOURCE_DIR}/backends/web/programs/program_library.js)
set(screen_library ${CMAKE_SOURCE_DIR}/backends/web/web_page_library.js)
# Binaryen's optimiser runs once more after Asyncify's pass, at its
# highest level: a few per cent off a Draw.
set(web_link_options
  -sASYNCIFY -sBINARYEN_EXTRA_PASSES=-O4 -sEXIT_RUNTIME=1 -sFILESYSTEM=0 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  "SHELL:--js-library ${program_library}")
set(screen_link_options
  "SHELL:--js-library ${screen_library}"
  "-sASYNCIFY_IMPORTS=['web_page_wait_for_key','web_page_yield']")

# arboria_web_program(target [SCREEN] NEVER_SLEEPS name...): SCREEN for a
# program on the browser backend.
function(arboria_web_program target)
  cmake_parse_arguments(PARSE_ARGV 1 web "SCREEN" "" "NEVER_SLEEPS")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${web_site} SUFFIX .js)
  # The names go in a file, one a line, for the names with commas; written
  # only when they change, and a change links again.
  set(never_sleeps ${CMAKE_CURRENT_BINARY_DIR}/${target}_never_sleeps.txt)
  list(JOIN web_NEVER_SLEEPS "\n" names)
  file(CONFIGURE OUTPUT ${never_sleeps} CONTENT "${names}\n" @ONLY)
  target_link_options(${target} PRIVATE ${web_link_options} -sASYNCIFY_REMOVE=@${never_sleeps})
  set(libraries ${program_library} ${never_sleeps})
  if(web_SCREEN)
    target_link_options(${target} PRIVATE ${screen_link_options})
    list(APPEND libraries ${screen_library})
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${libraries})
endfunction()
