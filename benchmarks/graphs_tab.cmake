# The Graphs tab: the tree of 20 measurements of 10 graphs, and the grid layout of 100 graphs.
tyrne_benchmark(graphs_tab SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graphs_tab.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp LINKS tyrne_app)
