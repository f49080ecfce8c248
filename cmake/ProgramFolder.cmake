# Lays out the program folder's data: every file under data/ goes to the same place in the program folder.
# A folder's files are copied when one of them is new, changed or missing there, so a build with nothing
# changed copies nothing (new files are found by the glob, which every build checks). korvil.desktop is
# written with its Exec naming the korvil beside it, so that it can be launched from the build tree.
set(korvil_data_source ${CMAKE_SOURCE_DIR}/data)
file(GLOB_RECURSE korvil_data_files CONFIGURE_DEPENDS RELATIVE ${korvil_data_source} ${korvil_data_source}/*)
list(REMOVE_ITEM korvil_data_files korvil.desktop)
list(SORT korvil_data_files)

set(korvil_data_dirs "")
foreach(file ${korvil_data_files})
  get_filename_component(dir "${file}" DIRECTORY)
  if(dir STREQUAL "")
    set(dir .)
  endif()
  list(APPEND korvil_data_dirs "${dir}")
endforeach()
list(REMOVE_DUPLICATES korvil_data_dirs)

set(korvil_data_outputs "")
foreach(dir ${korvil_data_dirs})
  set(sources "")
  set(outputs "")
  foreach(file ${korvil_data_files})
    get_filename_component(file_dir "${file}" DIRECTORY)
    if(file_dir STREQUAL "")
      set(file_dir .)
    endif()
    if(file_dir STREQUAL dir)
      list(APPEND sources ${korvil_data_source}/${file})
      list(APPEND outputs ${KORVIL_PROGRAM_DIR}/${file})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVIL_PROGRAM_DIR}/${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${sources} ${KORVIL_PROGRAM_DIR}/${dir}
    DEPENDS ${sources}
    COMMENT "Copying data/${dir} into the program folder" VERBATIM)
  list(APPEND korvil_data_outputs ${outputs})
endforeach()

add_custom_command(OUTPUT ${KORVIL_PROGRAM_DIR}/korvil.desktop
  COMMAND ${CMAKE_COMMAND} -DKORVIL_DESKTOP_SOURCE=${korvil_data_source}/korvil.desktop
          -DKORVIL_PROGRAM_DIR=${KORVIL_PROGRAM_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/BuildDesktopFile.cmake
  DEPENDS ${korvil_data_source}/korvil.desktop ${CMAKE_SOURCE_DIR}/cmake/BuildDesktopFile.cmake
          ${CMAKE_SOURCE_DIR}/cmake/DesktopEntry.cmake
  COMMENT "Writing the program folder's korvil.desktop" VERBATIM)

add_custom_target(korvil_data ALL DEPENDS ${korvil_data_outputs} ${KORVIL_PROGRAM_DIR}/korvil.desktop)
