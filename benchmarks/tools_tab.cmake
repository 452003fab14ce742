# The map of the furnace tool runs on the simulated controller of the tests.
if(TARGET tyrne_sim)
  tyrne_benchmark(tools_tab SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tools_tab.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp LINKS tyrne_app tyrne_sim)
endif()
