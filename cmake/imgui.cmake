# Dear ImGui as two static libraries: the core, which needs no platform and
# links into headless tests alone, and the back-ends: SDL2 + OpenGL3 on Linux,
# Win32 + OpenGL3 on Windows.
if(NOT EXISTS ${IMGUI_DIR}/imgui.h)
  message(FATAL_ERROR "Dear ImGui not found in ${IMGUI_DIR}; run scripts/bootstrap")
endif()

add_library(imgui STATIC
  ${IMGUI_DIR}/imgui.cpp
  ${IMGUI_DIR}/imgui_draw.cpp
  ${IMGUI_DIR}/imgui_tables.cpp
  ${IMGUI_DIR}/imgui_widgets.cpp
  ${IMGUI_DIR}/imgui_demo.cpp
  ${IMGUI_DIR}/misc/cpp/imgui_stdlib.cpp)
target_include_directories(imgui SYSTEM PUBLIC ${IMGUI_DIR} ${IMGUI_DIR}/misc/cpp)
# Every file that includes imgui.h must see the same configuration, or the
# structs differ between translation units: keep these PUBLIC.
target_compile_definitions(imgui PUBLIC
  IMGUI_DISABLE_OBSOLETE_FUNCTIONS
  IMGUI_DISABLE_OBSOLETE_KEYIO
  "ImDrawIdx=unsigned int")
set_target_properties(imgui PROPERTIES POSITION_INDEPENDENT_CODE ON)

if(WIN32)
  add_library(imgui_backends STATIC
    ${IMGUI_DIR}/backends/imgui_impl_win32.cpp
    ${IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
  target_include_directories(imgui_backends SYSTEM PUBLIC ${IMGUI_DIR}/backends)
  # The Win32 back-end names its libraries with MSVC's #pragma comment only.
  target_link_libraries(imgui_backends PUBLIC imgui opengl32 dwmapi gdi32)
else()
  find_package(SDL2 REQUIRED)
  find_package(OpenGL REQUIRED)
  add_library(imgui_backends STATIC
    ${IMGUI_DIR}/backends/imgui_impl_sdl2.cpp
    ${IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
  target_include_directories(imgui_backends SYSTEM PUBLIC ${IMGUI_DIR}/backends)
  target_link_libraries(imgui_backends PUBLIC imgui SDL2::SDL2 OpenGL::GL ${CMAKE_DL_LIBS})
endif()
