# nlohmann::json in a cross build: the header-only library is the build
# machine's own Debian package. Its folder is linked into the build tree and
# put on the include path alone, so none of the build machine's other headers
# can shadow the target's.
find_path(PELMORA_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT PELMORA_JSON_INCLUDE)
  message(FATAL_ERROR "nlohmann/json.hpp not found in /usr/include; run scripts/bootstrap (nlohmann-json3-dev)")
endif()
set(json_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK ${PELMORA_JSON_INCLUDE}/nlohmann ${json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${json_include})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
