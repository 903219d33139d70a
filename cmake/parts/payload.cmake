# The two payload archives the installer carries. By default the build packs sample archives
# (tools/pack_payload.py) whose programs are small stand-ins built here with the same compiler;
# SETUP_APP_ARCHIVE / SETUP_TOOL_ARCHIVE name real archives instead. The archives and the
# resource script that embeds them live in the build folder and are remade only when their
# inputs change.

set(SETUP_APP_ARCHIVE "" CACHE FILEPATH "Application payload archive (velcore.zip); empty: build the sample")
set(SETUP_TOOL_ARCHIVE "" CACHE FILEPATH "Companion payload archive (piugins.zip); empty: build the sample")

find_program(SETUP_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(SETUP_PYTHON3 NAMES python3 REQUIRED)

set(SETUP_PAYLOAD_DIR ${CMAKE_BINARY_DIR}/payload)
set(SETUP_PACKER ${PROJECT_SOURCE_DIR}/tools/pack_payload.py)

# Packs the sample archive of `shape` into `output`; the extra arguments are NAME=TARGET pairs
# of programs to put in as members.
function(setup_pack_sample shape output)
  set(members)
  set(depends ${SETUP_PACKER})
  foreach(pair IN LISTS ARGN)
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 member)
    list(GET parts 1 target)
    list(APPEND members --member "${member}=$<TARGET_FILE:${target}>")
    list(APPEND depends ${target})
  endforeach()
  add_custom_command(OUTPUT ${output}
    COMMAND ${SETUP_PYTHON3} ${SETUP_PACKER} --shape ${shape} --out ${output} ${members}
    DEPENDS ${depends}
    COMMENT "Packing the sample ${shape} archive"
    VERBATIM)
endfunction()

if(WIN32)
  # Stand-ins for the programs of the archives: kind number, target, file name, archive.
  set(standins
    1 payload_vlmlaunch vlmlaunch app
    2 payload_vlmdecora vlmdecora app
    3 payload_app_uninstall Uninstall app
    4 payload_vlmupdate vlmupdate app
    5 payload_inlyttools inlyttools tool
    6 payload_lyttools lyttools tool
    7 payload_tool_uninstall Uninstall tool)
  set(app_members)
  set(tool_members)
  while(standins)
    list(POP_FRONT standins kind target file shape)
    add_executable(${target} WIN32 ${PROJECT_SOURCE_DIR}/tools/standins/standin.c)
    target_compile_definitions(${target} PRIVATE STANDIN_KIND=${kind} UNICODE _UNICODE)
    target_compile_options(${target} PRIVATE -O2)
    target_link_options(${target} PRIVATE -municode -s -static-libgcc)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${file}
                          RUNTIME_OUTPUT_DIRECTORY ${SETUP_PAYLOAD_DIR}/standins/${shape})
    list(APPEND ${shape}_members "${file}.exe=${target}")
  endwhile()

  if(SETUP_APP_ARCHIVE)
    get_filename_component(app_archive ${SETUP_APP_ARCHIVE} ABSOLUTE)
  else()
    set(app_archive ${SETUP_PAYLOAD_DIR}/velcore.zip)
    setup_pack_sample(app ${app_archive} ${app_members})
  endif()
  if(SETUP_TOOL_ARCHIVE)
    get_filename_component(tool_archive ${SETUP_TOOL_ARCHIVE} ABSOLUTE)
  else()
    set(tool_archive ${SETUP_PAYLOAD_DIR}/piugins.zip)
    setup_pack_sample(tool ${tool_archive} ${tool_members})
  endif()

  # The resource script is rewritten whenever an archive changes, so it is compiled again.
  set(payload_rc ${SETUP_PAYLOAD_DIR}/payload.rc)
  file(CONFIGURE OUTPUT ${SETUP_PAYLOAD_DIR}/payload.rc.in
       CONTENT "PAYLOAD_APP RCDATA \"${app_archive}\"\nPAYLOAD_TOOL RCDATA \"${tool_archive}\"\n")
  add_custom_command(OUTPUT ${payload_rc}
    COMMAND ${CMAKE_COMMAND} -E copy ${SETUP_PAYLOAD_DIR}/payload.rc.in ${payload_rc}
    COMMAND ${CMAKE_COMMAND} -E touch ${payload_rc}
    DEPENDS ${app_archive} ${tool_archive} ${SETUP_PAYLOAD_DIR}/payload.rc.in
    VERBATIM)
  add_custom_target(payload_archives DEPENDS ${payload_rc} ${app_archive} ${tool_archive})
  set_source_files_properties(${payload_rc} PROPERTIES GENERATED TRUE OBJECT_DEPENDS "${app_archive};${tool_archive}")

  add_library(setup_payload_resources INTERFACE)
  target_sources(setup_payload_resources INTERFACE ${payload_rc})
  target_link_libraries(setup PRIVATE setup_payload_resources)
  add_dependencies(setup payload_archives)

  # Archives of other tools (Info-ZIP zip, Python's zipfile) for the reader's Windows tests.
  set(zip_fixtures ${CMAKE_BINARY_DIR}/zip_fixtures)
  add_custom_command(OUTPUT ${zip_fixtures}/py-stream.zip
    COMMAND bash ${PROJECT_SOURCE_DIR}/tools/make_zip_fixtures.sh ${zip_fixtures} ${SETUP_PYTHON3}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_zip_fixtures.sh
    COMMENT "Writing ZIP fixtures with zip and zipfile"
    VERBATIM)
  add_custom_target(zip_fixtures DEPENDS ${zip_fixtures}/py-stream.zip)

  # Called by tests/win for every test: those about installation or the payload get the
  # archives; the reader's tests get the fixtures.
  function(setup_configure_win_test target name)
    if(name MATCHES "^(install|payload)")
      target_link_libraries(${target} PRIVATE setup_payload_resources)
      add_dependencies(${target} payload_archives)
      set_source_files_properties(${payload_rc} TARGET_DIRECTORY ${target} PROPERTIES
                                  GENERATED TRUE OBJECT_DEPENDS "${app_archive};${tool_archive}")
    endif()
    if(name STREQUAL "zip_extract_test")
      add_dependencies(${target} zip_fixtures)
      target_compile_definitions(${target} PRIVATE ZIP_FIXTURE_DIR="Z:${zip_fixtures}")
    endif()
  endfunction()
else()
  # The native build packs the same shapes with filler in place of the programs, for the
  # reader's tests and the extraction benchmark.
  setup_pack_sample(app ${SETUP_PAYLOAD_DIR}/velcore.zip)
  setup_pack_sample(tool ${SETUP_PAYLOAD_DIR}/piugins.zip)
  add_custom_target(payload_archives ALL DEPENDS ${SETUP_PAYLOAD_DIR}/velcore.zip ${SETUP_PAYLOAD_DIR}/piugins.zip)
endif()
