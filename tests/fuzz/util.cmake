zmr_fuzz(fuzz_util_str SOURCES ${CMAKE_CURRENT_LIST_DIR}/util_str_fuzz.cpp LIBS zmr20)
