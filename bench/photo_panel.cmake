tessaly_bench(bench_photo_panel SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_photo_panel.cpp LIBS tessaly_app)
