# Needs the stand-in analyser library, which exists when the tests are built.
if(TARGET tyrne_sim_ziapi_full)
  tyrne_benchmark(zi SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/zi.cpp LINKS tyrne_instruments_zi ${CMAKE_DL_LIBS})
  target_compile_definitions(bench_zi PRIVATE TYRNE_SIM_ZIAPI_FULL="$<TARGET_FILE:tyrne_sim_ziapi_full>")
  add_dependencies(bench_zi tyrne_sim_ziapi_full)
endif()
