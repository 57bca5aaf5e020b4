tessaly_bench(bench_slot_render SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_slot_render.cpp LIBS tessaly_model)
