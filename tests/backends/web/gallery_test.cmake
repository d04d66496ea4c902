# The index page's gallery as site/write_gallery.cmake writes it from a
# folder of designs and its table, and the tables it refuses.
# cmake -DSCRIPT=site/write_gallery.cmake -DSCRATCH=folder -P gallery_test.cmake
cmake_minimum_required(VERSION 3.20)

set(template "<main>\n  <div class=\"gallery\">\n@gallery_links@\n  </div>\n</main>\n")
set(designs a-b c d)

function(link name title out)
  set(${out} "    <a href=\"designer.html?design=${name}\"><img src=\"gallery/${name}.png\" width=\"160\" height=\"120\" alt=\"\">${title}</a>" PARENT_SCOPE)
endfunction()

# Writes the page for table; result: the page written, or "" and the
# script's error.
function(write_page case table result error)
  set(folder ${SCRATCH}/${case})
  file(REMOVE_RECURSE ${folder})
  foreach(name ${designs})
    file(WRITE ${folder}/designs/${name}.ifs "${name} {\n  0.5 0 0 0.5 0 0 1\n}\n")
  endforeach()
  file(WRITE ${folder}/designs/gallery.tsv "${table}")
  file(WRITE ${folder}/index.html.in "${template}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${folder}/index.html.in
                  -DTABLE=${folder}/designs/gallery.tsv -DDESIGNS=${folder}/designs
                  -DOUTPUT=${folder}/index.html -P ${SCRIPT}
                  RESULT_VARIABLE status ERROR_VARIABLE message)
  set(page "")
  if(EXISTS ${folder}/index.html)
    file(READ ${folder}/index.html page)
  endif()
  if(status EQUAL 0)
    set(message "")
  endif()
  string(REGEX REPLACE "[ \n]+" " " message "${message}")  # as one line, unwrapped
  set(${result} "${page}" PARENT_SCOPE)
  set(${error} "${message}" PARENT_SCOPE)
endfunction()

function(fail what)
  message(SEND_ERROR "${what}")
endfunction()

# Semicolons, which would split the lists of cases below, stand there as %3B.
string(ASCII 59 semicolon)

# Pages written, each with its designs' names and titles in the order
# expected. The table's designs come in its order and with its titles, as
# HTML text, then those it leaves out, in name order, dashes as spaces;
# comments, blank lines and Windows line ends pass.
function(expect_page case table)
  set(links "")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name title)
    link(${name} "${title}" line)
    string(APPEND links "${line}\n")
  endwhile()
  string(REPLACE "%3B" "${semicolon}" links "${links}")
  write_page(${case} "${table}" page error)
  if(NOT page STREQUAL "<main>\n  <div class=\"gallery\">\n${links}  </div>\n</main>\n")
    fail("${case}: got\n${page}${error}")
  endif()
endfunction()
expect_page(ordered "# order\r\nc\tSee\r\n\n  # more\na-b\t\tA & <B>\n"
            c "See" a-b "A &amp%3B &lt%3BB&gt%3B" d "d")
expect_page(unlisted "# nothing yet\n" a-b "a b" c "c" d "d")

# Tables refused: the page is not written, and the error names the fault.
set(refused
  "missing|c\tSee\ne\tE\n|gallery.tsv:2: .* has no e.ifs"
  "twice|c\tSee\nc\tAgain\n|gallery.tsv:2: c is listed twice"
  "untitled|c\n|gallery.tsv:1: not a design's name, a tab and its title: c"
  "semicolon|c\tSee%3B or not\n|gallery.tsv: a semicolon")
foreach(row IN LISTS refused)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 case)
  list(GET fields 1 table)
  list(GET fields 2 pattern)
  string(REPLACE "%3B" "${semicolon}" table "${table}")
  write_page(${case} "${table}" page error)
  if(NOT page STREQUAL "")
    fail("${case}: the page was written:\n${page}")
  endif()
  if(NOT error MATCHES "${pattern}")
    fail("${case}: the error does not match '${pattern}':\n${error}")
  endif()
endforeach()
