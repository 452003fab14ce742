# Pixel points, hit tests, painting and legend items of the series.
set(TYRNE_SERIES_PAINT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/KvSeriesPoints.cpp ${CMAKE_CURRENT_LIST_DIR}/KvSeriesPoints.h
  ${CMAKE_CURRENT_LIST_DIR}/KvSeriesPaint.cpp ${CMAKE_CURRENT_LIST_DIR}/KvSeriesPaint.h
  ${CMAKE_CURRENT_LIST_DIR}/KvColumnLine.cpp ${CMAKE_CURRENT_LIST_DIR}/KvColumnLine.h
  ${CMAKE_CURRENT_LIST_DIR}/KvSeriesEvents.h)
