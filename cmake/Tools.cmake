# The program folder's "tools": links to the Ogg Vorbis encoder and cutter (vorbis-tools), which the
# renderer looks for there first and then on PATH.
find_program(KORVIL_OGGENC oggenc)
find_program(KORVIL_VCUT vcut)
set(tool_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVIL_PROGRAM_DIR}/tools)
foreach(tool OGGENC VCUT)
  if(KORVIL_${tool})
    get_filename_component(tool_name ${KORVIL_${tool}} NAME)
    list(APPEND tool_commands
         COMMAND ${CMAKE_COMMAND} -E create_symlink ${KORVIL_${tool}} ${KORVIL_PROGRAM_DIR}/tools/${tool_name})
  endif()
endforeach()
add_custom_target(korvil_tools ALL ${tool_commands} COMMENT "Linking the OGG tools into the program folder")
add_dependencies(korvil_tools korvil_data)
add_dependencies(korvil korvil_tools)
add_dependencies(korvil-unopt korvil_tools)
