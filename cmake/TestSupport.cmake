# Test doubles (in-memory MIDI devices and the like) that the tests, the benchmarks and the
# fuzzers link; the product's library and programs never do.
file (GLOB RUVUDADUD_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp")

add_library (ruvudadud_test_support STATIC ${RUVUDADUD_TEST_SUPPORT_SOURCES})
target_link_libraries (ruvudadud_test_support PUBLIC ruvudadud_core PRIVATE ruvudadud_warnings)
target_include_directories (ruvudadud_test_support PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/tests")
