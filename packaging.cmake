# The Debian package, built by CPack (make package). Its dependencies are
# worked out from the installed binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME arboria)
set(CPACK_PACKAGE_VENDOR "The Arboria developers")
set(CPACK_PACKAGE_CONTACT "Arboria developers <arboria@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fractal designer, poster renderer and GA workbench")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-user-dirs)
# arboria-plot-fitness draws with gnuplot.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS gnuplot-nox)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description; CPack indents each line by the one space that Debian's
# format wants, and "." stands for an empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Three small programs of an old 16-bit personal computer, brought back to
life line for line and pixel for pixel, and two tools around them.
.
arboria-designer is an interactive designer of fractals built from affine
maps (iterated function systems) on a 640 x 480, 16-colour screen, driven
by single keys, with a recursive Draw and a random-iteration Paint; every
run keeps its keys as a session to go on with later. arboria-triangle is
a fixed demonstration of both renderings on a Sierpinski triangle.
arboria-evolve is a command-line workbench for a genetic algorithm that
evolves strings toward a target, and arboria-plot-fitness draws its
statistics with gnuplot.
.
arboria-replay runs the designer or the triangle from a key script without
a display, writing a trace, a PNG picture or the design as an IFS file.
arboria-render renders a design of an IFS file, the designer's or any
other, on every core as a PNG as large as a poster.")
set(CPACK_STRIP_FILES TRUE)
include(CPack)
