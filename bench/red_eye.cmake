tessaly_bench(bench_red_eye SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_red_eye.cpp LIBS tessaly_model)
if(TARGET bench_red_eye)
  # The detector itself, which the program loads on first use, and OpenCV for
  # the bare face search.
  target_link_libraries(bench_red_eye PRIVATE tessaly_eyedetect ${OpenCV_LIBS})
  target_include_directories(bench_red_eye SYSTEM PRIVATE ${OpenCV_INCLUDE_DIRS})
  target_compile_definitions(bench_red_eye PRIVATE TESSALY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
