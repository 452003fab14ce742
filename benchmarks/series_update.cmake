# The graph series update of one pass: 20 series on 10 nodes.
tyrne_benchmark(series_update SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/series_update.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp
                LINKS tyrne_model)
