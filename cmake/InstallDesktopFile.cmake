# Run by cmake --install: writes korvil.desktop with Exec naming the installed korvil, so that a file
# manager opens MIDI files with it. KORVIL_DESKTOP_SOURCE and KORVIL_DESKTOP_DIR are set before this runs.
include(${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake)
if(IS_ABSOLUTE "${KORVIL_DESKTOP_DIR}")
  set(dir "${KORVIL_DESKTOP_DIR}")
else()
  set(dir "${CMAKE_INSTALL_PREFIX}/${KORVIL_DESKTOP_DIR}")
endif()
if(DEFINED ENV{DESTDIR})
  set(dir "$ENV{DESTDIR}${dir}")
endif()
korvil_write_desktop_file("${KORVIL_DESKTOP_SOURCE}" "${CMAKE_INSTALL_PREFIX}/korvil" "${dir}/korvil.desktop")
message(STATUS "Installing: ${dir}/korvil.desktop")
