tessaly_bench(bench_template SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_template.cpp LIBS tessaly_model)
