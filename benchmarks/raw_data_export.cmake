tyrne_benchmark(raw_data_export SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/raw_data_export.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp LINKS tyrne_app)
