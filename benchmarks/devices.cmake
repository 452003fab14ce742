tyrne_benchmark(devices SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/devices.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp LINKS tyrne_app)
