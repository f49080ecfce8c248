# korvil_write_desktop_file(SOURCE EXE FILE): writes the desktop file SOURCE to FILE with its Exec naming the
# executable EXE by its full path, so that a file manager starts that korvil wherever the file is opened.
function(korvil_write_desktop_file source exe file)
  # The desktop entry's quoting: a path with blanks or quotes goes in double quotes, with \ " ` $ escaped.
  if(exe MATCHES "[ \"`$\\\\]")
    string(REPLACE "\\" "\\\\\\\\" exe "${exe}")
    string(REPLACE "\"" "\\\\\"" exe "${exe}")
    string(REPLACE "`" "\\\\`" exe "${exe}")
    string(REPLACE "$" "\\\\$" exe "${exe}")
    set(exe "\"${exe}\"")
  endif()
  file(READ "${source}" text)
  string(REPLACE "Exec=korvil %f" "Exec=${exe} %f" text "${text}")
  get_filename_component(dir "${file}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${file}" "${text}")
endfunction()
