# The graph series update of one pass (20 series on 10 nodes) and "Draw serie" beside muparser, whose
# lookup expression.cmake makes (without it this benchmark is not built).
if(TARGET PkgConfig::MUPARSER)
  tyrne_benchmark(series_update SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/series_update.cpp
                  ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp LINKS tyrne_model PkgConfig::MUPARSER)
endif()
