# Installs a program under its package name, arboria-NAME, which no other
# Debian package uses; the build tree keeps the short name. Such a renamed
# file is not stripped by CMake itself, so the install strips it when asked
# (cmake --install --strip, and CPack's packages).
function(arboria_install_program target)
  set(name arboria-${target})
  install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${name})
  arboria_strip_installed(${CMAKE_INSTALL_BINDIR}/${name})
endfunction()

# Strips an installed file, its notes and compiler comments too, when the
# install strips.
function(arboria_strip_installed path)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${path}\")
    endif()")
endfunction()
