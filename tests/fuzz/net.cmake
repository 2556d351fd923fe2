zmr_fuzz(fuzz_net_relay SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_net_relay.cpp LIBS relayhost_run)
