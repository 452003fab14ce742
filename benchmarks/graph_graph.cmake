# Layout of a graph with four axes; the idle polling tick of a graph with 10 series on 4 axes.
tyrne_benchmark(graph_graph SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_graph.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp
                LINKS tyrne_graph_control)
