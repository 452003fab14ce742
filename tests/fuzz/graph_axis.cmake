# One reader of the axis per target: the stream, XML and INI forms.
foreach(form stream xml ini)
  tyrne_fuzz_target(graph_axis_${form} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/graph_axis.cpp
    LINKS tyrne_graph_control CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/graph_axis_${form})
  string(TOUPPER ${form} _upper)
  foreach(t replay_graph_axis_${form} fuzz_graph_axis_${form})
    if(TARGET ${t})
      target_compile_definitions(${t} PRIVATE TYRNE_FORM_${_upper})
    endif()
  endforeach()
endforeach()
