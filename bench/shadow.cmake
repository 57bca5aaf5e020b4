tessaly_bench(bench_shadow SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_shadow.cpp LIBS tessaly_model)
