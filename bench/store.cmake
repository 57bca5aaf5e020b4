tessaly_bench(bench_store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_store.cpp LIBS tessaly_model)
