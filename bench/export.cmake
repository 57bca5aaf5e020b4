tessaly_bench(bench_export SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_export.cpp LIBS tessaly_model)
if(TARGET bench_export)
  target_link_libraries(bench_export PRIVATE Qt6::Concurrent)
endif()
