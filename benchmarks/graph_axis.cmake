# Step choice, end rounding and tick generation of one axis; the value-to-pixel mapping over a million values.
tyrne_benchmark(graph_axis SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_axis.cpp
                LINKS tyrne_graph_control)
