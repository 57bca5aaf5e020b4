tessaly_bench(bench_placed_photo SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_placed_photo.cpp LIBS tessaly_model)
