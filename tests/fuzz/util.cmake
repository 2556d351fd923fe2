zmr_fuzz(fuzz_util_str SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_util_str.cpp LIBS zmr20)
