tyrne_benchmark(autosave SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/autosave.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtBenchmarkMain.cpp LINKS tyrne_model)
