# One reader of the series per target: the stream, XML and INI forms.
foreach(form stream xml ini)
  tyrne_fuzz_target(graph_series_${form} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/graph_series.cpp
    LINKS tyrne_graph_series CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/graph_series_${form})
  string(TOUPPER ${form} _upper)
  foreach(t replay_graph_series_${form} fuzz_graph_series_${form})
    if(TARGET ${t})
      target_compile_definitions(${t} PRIVATE TYRNE_FORM_${_upper})
    endif()
  endforeach()
endforeach()
