# The Fourier transform beside FFTW, the moving average beside GSL's moving mean, and the simplex fit.
find_package(GSL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
tyrne_benchmark(graph_calc3
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_calc3.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtBenchmarkMain.cpp
  LINKS tyrne_graph_series GSL::gsl PkgConfig::FFTW3)
