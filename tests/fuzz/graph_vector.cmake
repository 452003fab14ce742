# One reader of the data vector per target: the stream, XML and INI forms.
foreach(form stream xml ini)
  tyrne_fuzz_target(graph_vector_${form} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/graph_vector.cpp
    LINKS tyrne_graph_foundations CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/graph_vector_${form})
  string(TOUPPER ${form} _upper)
  foreach(t replay_graph_vector_${form} fuzz_graph_vector_${form})
    if(TARGET ${t})
      target_compile_definitions(${t} PRIVATE TYRNE_FORM_${_upper})
    endif()
  endforeach()
endforeach()
