# The score table server: its parts on their own, then the real server
# process on localhost against SQLite and against a throw-away PostgreSQL
# cluster that pg_virtualenv (postgresql-common) makes around the program.
if(NOT TARGET quorix-server)
  return()
endif()
set(server_test_dir ${CMAKE_CURRENT_LIST_DIR})
quorix_add_gtest(test_server_parts SOURCES ${server_test_dir}/TestServerParts.cpp LABELS server)

add_executable(test_server ${server_test_dir}/TestServerApi.cpp)
target_link_libraries(test_server PRIVATE quorix_server ZLIB::ZLIB GTest::gtest GTest::gtest_main)
target_compile_definitions(test_server PRIVATE
  QUORIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QUORIX_SERVER_BINARY="$<TARGET_FILE:quorix-server>"
  QUORIX_VERIFY_BINARY="$<TARGET_FILE:quorix-verify>")
add_dependencies(test_server quorix-server quorix-verify)
add_test(NAME server_sqlite COMMAND test_server --gtest_filter=-Postgres*)
set_tests_properties(server_sqlite PROPERTIES TIMEOUT 240 LABELS server)
find_program(QUORIX_PG_VIRTUALENV pg_virtualenv)
if(QUORIX_PG_VIRTUALENV)
  add_test(NAME server_postgres COMMAND ${QUORIX_PG_VIRTUALENV} $<TARGET_FILE:test_server> --gtest_filter=Postgres*)
  set_tests_properties(server_postgres PROPERTIES TIMEOUT 240 LABELS server ENVIRONMENT QUORIX_TEST_POSTGRES=1)
endif()
