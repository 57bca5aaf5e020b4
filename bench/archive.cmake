tessaly_bench(bench_archive SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_archive.cpp LIBS tessaly_platform)
