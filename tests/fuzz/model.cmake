zmr_fuzz(fuzz_model_ase SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_ase_fuzz.cpp LIBS zmr20 zmx20)
zmr_fuzz(fuzz_model_asb SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_asb_fuzz.cpp LIBS zmr20 zmx20)
