tessaly_bench(bench_iphotoreader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_iphotoreader.cpp LIBS RZIphotoReader)
