foreach(ext bmp tga png jpg qmtf)
  zmr_fuzz(fuzz_img_${ext} SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_image.cpp LIBS zmr20)
  target_compile_definitions(fuzz_img_${ext} PRIVATE IMG_FUZZ_EXT="${ext}")
endforeach()
# Not a target: writes the seeds of fuzz_img_qmtf (see image.run).
add_executable(fuzz_img_seeds ${CMAKE_CURRENT_LIST_DIR}/image_seeds.cpp)
target_link_libraries(fuzz_img_seeds PRIVATE zmr20)
