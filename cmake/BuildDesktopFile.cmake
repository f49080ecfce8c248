# Run by the build (when the desktop file or this script changes): the program folder's korvil.desktop names the korvil beside it,
# so that the file can be launched from the build tree. KORVIL_DESKTOP_SOURCE and KORVIL_PROGRAM_DIR are
# given with -D.
include(${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake)
korvil_write_desktop_file("${KORVIL_DESKTOP_SOURCE}" "${KORVIL_PROGRAM_DIR}/korvil" "${KORVIL_PROGRAM_DIR}/korvil.desktop")
