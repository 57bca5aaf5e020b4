# libvips is only the yardstick the effects are measured against.
pkg_check_modules(VIPS IMPORTED_TARGET vips-cpp)
if(VIPS_FOUND)
  tessaly_bench(bench_effects SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_effects.cpp LIBS tessaly_model)
  if(TARGET bench_effects)
    target_link_libraries(bench_effects PRIVATE PkgConfig::VIPS)
  endif()
endif()
