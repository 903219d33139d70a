# The skinned window's resources (layout, skins, font) go into every program that links
# setup_core: a resource object inside the static library would never be linked.
if(WIN32)
  add_library(setup_kit_resources INTERFACE)
  target_sources(setup_kit_resources INTERFACE ${PROJECT_SOURCE_DIR}/resources/kit.rc)
  target_link_libraries(setup_core PUBLIC setup_kit_resources)
  file(GLOB kit_resource_inputs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/skins/*.png
       ${PROJECT_SOURCE_DIR}/resources/fonts/*.ttf ${PROJECT_SOURCE_DIR}/resources/layout/*.layout)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/resources/kit.rc PROPERTIES
                              OBJECT_DEPENDS "${kit_resource_inputs}")
endif()
