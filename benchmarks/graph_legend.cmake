# The layout of a legend of 50 items, and a full graph paint with a 10-item legend beside the same graph
# without it, measured in the same run.
find_package(Qt6 QUIET COMPONENTS Widgets)
tyrne_benchmark(graph_legend SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_legend.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp
                LINKS tyrne_graph_series Qt6::Widgets)
