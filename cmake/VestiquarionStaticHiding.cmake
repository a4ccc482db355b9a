# A static archive normally lets an application link against every symbol in it, hidden or not. To
# keep a static build to the same public surface as the shared one, the archive is rebuilt after each
# link from one relocatable object whose hidden definitions are local (cmake/static/localize_hidden.cmake).
function(vestiquarion_hide_static_internals target)
  find_program(VESTIQUARION_READELF NAMES readelf)
  if(NOT CMAKE_LINKER OR NOT CMAKE_OBJCOPY OR NOT VESTIQUARION_READELF)
    message(FATAL_ERROR "a static ${target} needs ld, objcopy and readelf (binutils) to hide its internals")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DARCHIVE=$<TARGET_FILE:${target}>"
            "-DPRELINKED=${CMAKE_CURRENT_BINARY_DIR}/${target}.prelinked.o"
            "-DLINKER=${CMAKE_LINKER}" "-DOBJCOPY=${CMAKE_OBJCOPY}" "-DREADELF=${VESTIQUARION_READELF}"
            "-DAR=${CMAKE_AR}" "-DRANLIB=${CMAKE_RANLIB}"
            -P "${PROJECT_SOURCE_DIR}/cmake/static/localize_hidden.cmake"
    COMMENT "Keeping ${target}'s internal symbols inside the static archive"
    VERBATIM)
endfunction()
