# Writes the index page with its gallery: a link with a thumbnail for each
# design of a folder, in the order and with the titles of the folder's
# table, and after them any design the table leaves out, in name order,
# titled with its file name, dashes as spaces.
#
# cmake -DTEMPLATE=index.html.in -DTABLE=gallery.tsv -DDESIGNS=folder
#       -DOUTPUT=index.html -P write_gallery.cmake
#
# The template's line @gallery_links@ becomes the links. The table has one
# design a line, NAME, a tab and TITLE; # starts a comment line. A table
# that names a design the folder lacks, names one twice, has a line
# without a title or a semicolon stops the build and writes nothing.
cmake_minimum_required(VERSION 3.20)

foreach(input TEMPLATE TABLE DESIGNS OUTPUT)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "write_gallery.cmake: -D${input}= is missing")
  endif()
endforeach()

file(REAL_PATH ${DESIGNS} DESIGNS)
file(GLOB design_files RELATIVE ${DESIGNS} ${DESIGNS}/*.ifs)
set(unlisted)
foreach(file ${design_files})
  string(REGEX REPLACE "\\.ifs$" "" name ${file})
  list(APPEND unlisted ${name})
endforeach()
list(SORT unlisted)

# One link; the title as HTML text.
function(gallery_link name title out)
  string(REPLACE "&" "&amp;" title "${title}")
  string(REPLACE "<" "&lt;" title "${title}")
  string(REPLACE ">" "&gt;" title "${title}")
  set(${out} "    <a href=\"designer.html?design=${name}\"><img src=\"gallery/${name}.png\" width=\"160\" height=\"120\" alt=\"\">${title}</a>" PARENT_SCOPE)
endfunction()

file(READ ${TABLE} table)
if(table MATCHES ";")
  message(FATAL_ERROR "${TABLE}: a semicolon, which a title may not hold")
endif()
string(REPLACE "\r" "" table "${table}")
string(REPLACE "\n" ";" lines "${table}")
set(links "")
set(listed)
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "^[ \t]*(#.*)?$")
    continue()
  endif()
  if(NOT line MATCHES "^([^\t]+)\t+([^\t]+)$")
    message(FATAL_ERROR "${TABLE}:${line_number}: not a design's name, a tab and its title: ${line}")
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(title "${CMAKE_MATCH_2}")
  if(name IN_LIST listed)
    message(FATAL_ERROR "${TABLE}:${line_number}: ${name} is listed twice")
  endif()
  if(NOT name IN_LIST unlisted)
    message(FATAL_ERROR "${TABLE}:${line_number}: ${DESIGNS} has no ${name}.ifs")
  endif()
  list(APPEND listed ${name})
  list(REMOVE_ITEM unlisted ${name})
  gallery_link(${name} "${title}" link)
  string(APPEND links "${link}\n")
endforeach()
foreach(name ${unlisted})
  string(REPLACE "-" " " title ${name})
  gallery_link(${name} "${title}" link)
  string(APPEND links "${link}\n")
endforeach()
string(REGEX REPLACE "\n$" "" links "${links}")

file(READ ${TEMPLATE} page)
string(FIND "${page}" "@gallery_links@" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has no @gallery_links@ line")
endif()
string(REPLACE "@gallery_links@" "${links}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
