# Wine's server, kept running while the tests of a folder run, with its services started apart
# from any test's streams: a Windows program then starts in tens of milliseconds, where one that
# has to start a fresh server waits seconds (and one that starts the services lends them its
# streams, so that a test reading those would wait for their end).
function(tarn_wine_server_fixture wine)
  get_filename_component(wine_folder ${wine} DIRECTORY)
  find_program(TARN_WINESERVER NAMES wineserver64 wineserver PATHS ${wine_folder} /usr/lib/wine
               NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(quiet "</dev/null >/dev/null 2>&1")
  add_test(NAME wine_server_start COMMAND sh -c
           "'${TARN_WINESERVER}' -p ${quiet}; '${wine}' wineboot ${quiet}")
  add_test(NAME wine_server_stop COMMAND sh -c "'${TARN_WINESERVER}' -k || true")
  set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine_server)
  set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine_server)
endfunction()
