# Tests of the Windows build run under Wine. They share one session, set up
# once before the first of them and ended after the last: an X server and a
# Wine server kept running (a cold Wine start costs seconds per program).
set(wine_session ${CMAKE_CURRENT_LIST_DIR}/session.sh)
add_test(NAME wine.session.start COMMAND bash ${wine_session} start $<TARGET_FILE:pelmora>)
set_tests_properties(wine.session.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 240)
add_test(NAME wine.session.stop COMMAND bash ${wine_session} stop $<TARGET_FILE:pelmora>)
set_tests_properties(wine.session.stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

# Smoke tests drive the real pelmora.exe in that session, one at a time.
file(GLOB smoke_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/smoke/*.sh)
list(FILTER smoke_scripts EXCLUDE REGEX "/lib\\.sh$")
foreach(script ${smoke_scripts})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME wine.smoke.${name}
    COMMAND bash ${script} $<TARGET_FILE:pelmora> ${CMAKE_CURRENT_SOURCE_DIR}/data ${PELMORA_HOST_TOOLS})
  set_tests_properties(wine.smoke.${name} PROPERTIES FIXTURES_REQUIRED wine RUN_SERIAL TRUE TIMEOUT 180)
endforeach()
