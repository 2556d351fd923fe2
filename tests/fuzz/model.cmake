zmr_fuzz(fuzz_model_ase SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_model_ase.cpp LIBS zmr20 zmx20)
zmr_fuzz(fuzz_model_asb SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_model_asb.cpp LIBS zmr20 zmx20)
