# Install-time step: fills the pkg-config file's paths in from the prefix being installed into.
# Paths under the prefix are written relative to ${prefix}, as pkg-config's own convention has it.
set(prefix "${CMAKE_INSTALL_PREFIX}")
foreach(kind LIBDIR INCLUDEDIR)
  set(dir "${VESTIQUARION_${kind}}")
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "\${prefix}/${dir}")
  endif()
  string(TOLOWER "${kind}" name)
  set(${name} "${dir}")
endforeach()
configure_file("${VESTIQUARION_PC_TEMPLATE}" "${VESTIQUARION_PC_FILE}" @ONLY)
