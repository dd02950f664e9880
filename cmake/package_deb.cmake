# The Debian package: `cpack -G DEB` in the build folder (scripts/package)
# makes pelmora_VERSION_ARCH.deb of everything `cmake --install` installs,
# under /usr. dpkg-shlibdeps (dpkg-dev) works out the libraries it depends on.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pelmora developers")
set(CPACK_PACKAGE_CONTACT "The Pelmora developers <developers@pelmora.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for animation blend trees")
set(CPACK_PACKAGE_DESCRIPTION
  "Pelmora edits animation blend trees: graphs of pose sources, blenders, IK and
bone modifiers, value generators and physics data that end in one Actor node,
wired on a pannable, zoomable canvas and saved as compact JSON (*.bt) files.
The same program checks, formats, renders, diffs and merges blend trees from the command
line, without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PELMORA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no linked library names them: SDL's off-screen
# drawing for --render takes OpenGL through EGL, which Mesa provides.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libegl-mesa0")
# The fonts the canvas asks for by the name "Arial".
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")

include(CPack)
