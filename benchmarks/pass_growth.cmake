# What a pass and a redraw cost at the end of a long measurement, at growing point counts per node.
tyrne_benchmark(pass_growth SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pass_growth.cpp
                ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp LINKS tyrne_model)
