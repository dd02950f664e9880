# The Windows download: pelmora-VERSION-windows-x64.zip with the program and
# its console twin, the licence and a short readme, made by `cmake --build build-windows --target package`.
configure_file(${CMAKE_SOURCE_DIR}/resources/readme-windows.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY)
install(TARGETS pelmora pelmora-console RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VENDOR "The Pelmora developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME pelmora-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pelmora, an editor for animation blend trees")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
# Debugging information stays in the build folder, out of the download.
set(CPACK_STRIP_FILES ON)
include(CPack)
