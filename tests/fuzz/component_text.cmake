tyrne_fuzz_target(component_text SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/component_text.cpp LINKS tyrne_platform
                  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/component_text)
