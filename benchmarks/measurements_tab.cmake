tyrne_benchmark(measurements_tab SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/measurements_tab.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp LINKS tyrne_app)
