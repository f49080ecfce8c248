# The fonts that stand in for the faces the windows and skins name come from Debian packages
# (scripts/setup installs them) and are copied into the program folder's fonts/ by the build; the
# program loads them from there.
set(KORVIL_FONT_FILES
  comic-neue/ComicNeue-Regular.otf comic-neue/ComicNeue-Bold.otf
  liberation2/LiberationSans-Regular.ttf liberation2/LiberationSans-Bold.ttf
  liberation2/LiberationMono-Regular.ttf liberation2/LiberationMono-Bold.ttf
  ipafont-gothic/ipag.ttf)
set(korvil_font_sources "")
foreach(font ${KORVIL_FONT_FILES})
  get_filename_component(name ${font} NAME)
  string(MAKE_C_IDENTIFIER ${name} var)
  find_file(KORVIL_FONT_${var} ${name}
            PATHS /usr/share/fonts/opentype /usr/share/fonts/truetype PATH_SUFFIXES comic-neue liberation2 ipafont-gothic
            NO_DEFAULT_PATH)
  if(KORVIL_FONT_${var})
    list(APPEND korvil_font_sources ${KORVIL_FONT_${var}})
  else()
    message(WARNING "Font ${name} not found (scripts/setup installs it); the program will log it as missing")
  endif()
endforeach()
set(korvil_font_copies "")
foreach(font ${korvil_font_sources})
  get_filename_component(name ${font} NAME)
  list(APPEND korvil_font_copies ${KORVIL_PROGRAM_DIR}/fonts/${name})
endforeach()
# Copied when one is missing or changed: a build with nothing changed copies nothing.
if(korvil_font_sources)
  add_custom_command(OUTPUT ${korvil_font_copies}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVIL_PROGRAM_DIR}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${korvil_font_sources} ${KORVIL_PROGRAM_DIR}/fonts
    DEPENDS ${korvil_font_sources}
    COMMENT "Copying the program's fonts" VERBATIM)
endif()
add_custom_target(korvil_fonts ALL DEPENDS ${korvil_font_copies})
