zmr_fuzz(fuzz_net_relay SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_relay_fuzz.cpp LIBS relayhost_run)
