# The colour tuning form beside QColorDialog, the palette dropped again, and the style lists painted.
tyrne_benchmark(graph_colours SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_colours.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp
                LINKS tyrne_graph_controls)
