# Two flavours of every library: "opt" for the korvil executable (optimised, signed arithmetic wraps)
# and "unopt" for korvil-unopt and the unit tests (run-time checks end in the run-time error report).

add_library(korvil_opt_flags INTERFACE)
target_compile_options(korvil_opt_flags INTERFACE -O2 -fwrapv -Wall -Wextra -Wno-unused-parameter)

add_library(korvil_hot_flags INTERFACE)
target_compile_options(korvil_hot_flags INTERFACE -O3)

set(KORVIL_UNOPT_SANITIZERS
    "signed-integer-overflow,bounds,float-divide-by-zero,float-cast-overflow,integer-divide-by-zero")
add_library(korvil_unopt_flags INTERFACE)
target_compile_options(korvil_unopt_flags INTERFACE
  -O1 -g -fno-omit-frame-pointer -Wall -Wextra -Wno-unused-parameter
  -fsanitize=${KORVIL_UNOPT_SANITIZERS} -fno-sanitize-recover=all)
target_compile_definitions(korvil_unopt_flags INTERFACE _GLIBCXX_ASSERTIONS KORVIL_UNOPT=1)
target_link_options(korvil_unopt_flags INTERFACE -fsanitize=${KORVIL_UNOPT_SANITIZERS})

# korvil_add_layer(NAME [OBJECT] [HOT] DIRS dir... [LIBS lib...] [FLAVOURED layer...])
# Makes NAME_opt and NAME_unopt from every .cpp in DIRS (new files are picked up without editing this).
# HOT: the per-sample code of the layer; its opt flavour is built with -O3, whose loop vectorising
# (with run-time overlap checks) keeps the same arithmetic in the same order, so the same samples.
function(korvil_add_layer name)
  cmake_parse_arguments(L "OBJECT;HOT" "" "DIRS;LIBS;FLAVOURED" ${ARGN})
  set(sources "")
  foreach(dir ${L_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  foreach(flavour opt unopt)
    if(L_OBJECT)
      add_library(${name}_${flavour} OBJECT ${sources})
    else()
      add_library(${name}_${flavour} STATIC ${sources})
    endif()
    target_include_directories(${name}_${flavour} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    if(flavour STREQUAL "unopt" AND NOT KORVIL_UNOPT)
      set_target_properties(${name}_${flavour} PROPERTIES EXCLUDE_FROM_ALL ON)  # only for what links it
    endif()
    target_link_libraries(${name}_${flavour} PUBLIC korvil_${flavour}_flags ${L_LIBS})
    if(L_HOT AND flavour STREQUAL "opt")
      target_link_libraries(${name}_${flavour} PRIVATE korvil_hot_flags)  # after the flavour's -O2
    endif()
    foreach(dep ${L_FLAVOURED})
      target_link_libraries(${name}_${flavour} PUBLIC ${dep}_${flavour})
    endforeach()
  endforeach()
endfunction()
