# The Windows installer pelmora-VERSION-windows-x64-setup.exe, made with NSIS
# (makensis) from resources/windows/installer.nsi.in: the programs stripped of
# their debugging information, as in the zip.
find_program(MAKENSIS makensis REQUIRED)
set(PELMORA_ICON ${CMAKE_BINARY_DIR}/resources/pelmora.ico)
configure_file(${CMAKE_SOURCE_DIR}/resources/windows/installer.nsi.in ${CMAKE_BINARY_DIR}/installer.nsi @ONLY)
set(installer ${CMAKE_BINARY_DIR}/pelmora-${PROJECT_VERSION}-windows-x64-setup.exe)
add_custom_command(OUTPUT ${installer}
  COMMAND ${CMAKE_COMMAND} -E make_directory installer
  COMMAND ${CMAKE_STRIP} -o installer/pelmora.exe $<TARGET_FILE:pelmora>
  COMMAND ${CMAKE_STRIP} -o installer/pelmora.com $<TARGET_FILE:pelmora-console>
  COMMAND ${MAKENSIS} -V2 -NOCD installer.nsi
  DEPENDS pelmora pelmora-console ${CMAKE_BINARY_DIR}/installer.nsi ${CMAKE_BINARY_DIR}/README.txt
          ${CMAKE_SOURCE_DIR}/LICENSE ${PELMORA_ICON}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Making the installer with NSIS")
add_custom_target(installer ALL DEPENDS ${installer})
