# Reading 1, 5 and 10 MB of graph INI text (a graph with its series and their values).
tyrne_benchmark(graph_persist SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_persist.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp
                LINKS tyrne_graph_series)
