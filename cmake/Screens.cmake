# scripts/screens: a small program that shows the windows on the offscreen platform and saves them as
# PNG files for review (not a test, not part of the program folder).
add_executable(korvil_screens EXCLUDE_FROM_ALL tools/screens.cpp)
target_link_libraries(korvil_screens PRIVATE modules_opt)
target_compile_definitions(korvil_screens PRIVATE KORVIL_PROGRAM_DIR="${KORVIL_PROGRAM_DIR}")
add_dependencies(korvil_screens korvil_data)
