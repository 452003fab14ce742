# The regression over a million points beside GSL's weighted fit, the graph's idle poll with a series and
# its regression twin, and the paint of a million-point series with and without its twin.
find_package(Qt6 QUIET COMPONENTS Widgets)
find_package(GSL REQUIRED)
tyrne_benchmark(graph_regression
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_regression.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/BenchLines.cpp
  LINKS tyrne_graph_series Qt6::Widgets GSL::gsl)
