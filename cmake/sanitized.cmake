# For the projects that run our code under sanitizers (fuzz/, tests/soak/):
# everything, Dear ImGui included, built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and any undefined behaviour stops the run like a
# crash; and the list of the modules below the shell. Set PELMORA_ROOT first,
# and PELMORA_EXTRA_COMPILE_OPTIONS for more.
# Built with clang, for its sanitizers and libFuzzer.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "configure with -DCMAKE_CXX_COMPILER=clang++: the sanitizers and libFuzzer need clang")
endif()
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

set(IMGUI_DIR ${PELMORA_ROOT}/.deps/imgui-1.90.1 CACHE PATH "Dear ImGui sources (scripts/bootstrap fetches them)")

set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${sanitizers} ${PELMORA_EXTRA_COMPILE_OPTIONS})
add_link_options(${sanitizers})

include(${PELMORA_ROOT}/cmake/imgui.cmake)
find_package(nlohmann_json 3 REQUIRED)

# The modules below the shell, from the same sources as the program.
file(GLOB PELMORA_MODEL_SOURCES CONFIGURE_DEPENDS
  ${PELMORA_ROOT}/catalogue/*.cpp
  ${PELMORA_ROOT}/nodekit/*.cpp
  ${PELMORA_ROOT}/editor/*.cpp
  ${PELMORA_ROOT}/files/*.cpp
  ${PELMORA_ROOT}/files/posix/*.cpp
  ${PELMORA_ROOT}/graph_tools/*.cpp)
set(PELMORA_MODEL_INCLUDES
  ${PELMORA_ROOT}/catalogue ${PELMORA_ROOT}/nodekit ${PELMORA_ROOT}/editor ${PELMORA_ROOT}/files
  ${PELMORA_ROOT}/graph_tools)
