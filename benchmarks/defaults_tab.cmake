tyrne_benchmark(defaults_tab SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/defaults_tab.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp LINKS tyrne_app)
