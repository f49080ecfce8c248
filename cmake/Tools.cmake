# The program folder's "tools": links to the Ogg Vorbis encoder and cutter (vorbis-tools), which the
# renderer looks for there first and then on PATH.
find_program(KORVIL_OGGENC oggenc)
find_program(KORVIL_VCUT vcut)
set(korvil_tool_links "")
foreach(tool OGGENC VCUT)
  if(KORVIL_${tool})
    get_filename_component(tool_name ${KORVIL_${tool}} NAME)
    set(link ${KORVIL_PROGRAM_DIR}/tools/${tool_name})
    # made when missing (or when the tool found moves): a build with nothing changed makes nothing
    add_custom_command(OUTPUT ${link}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVIL_PROGRAM_DIR}/tools
      COMMAND ${CMAKE_COMMAND} -E create_symlink ${KORVIL_${tool}} ${link}
      COMMENT "Linking ${tool_name} into the program folder" VERBATIM)
    list(APPEND korvil_tool_links ${link})
  endif()
endforeach()
add_custom_target(korvil_tools ALL DEPENDS ${korvil_tool_links})
add_dependencies(korvil_tools korvil_data)
add_dependencies(korvil korvil_tools)
if(TARGET korvil-unopt)
  add_dependencies(korvil-unopt korvil_tools)
endif()
