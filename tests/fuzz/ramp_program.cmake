tyrne_fuzz_target(ramp_program SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/ramp_program.cpp LINKS tyrne_app
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/ramp_program)
