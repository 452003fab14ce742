# The interpolation and least-squares builds over a million points beside GSL's, the integral at rising
# X, and the paint of a million-point interpolation 1600 pixels wide.
find_package(Qt6 QUIET COMPONENTS Widgets)
find_package(GSL REQUIRED)
tyrne_benchmark(graph_calc2
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_calc2.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/BenchLines.cpp
  LINKS tyrne_graph_series Qt6::Widgets GSL::gsl)
