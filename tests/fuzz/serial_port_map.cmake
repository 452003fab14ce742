tyrne_fuzz_target(serial_port_map SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/serial_port_map.cpp
  LINKS tyrne_platform_serial CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/serial_port_map)
