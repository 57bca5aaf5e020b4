tessaly_bench(bench_image_writer SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_image_writer.cpp LIBS tessaly_platform)
