# Build-time step for a static build: links the archive's objects into one relocatable object and makes
# its hidden, strong definitions local, so that only what the export macros mark stays linkable.
# Weak definitions (template and inline instances in COMDAT groups) stay as they are: a program may
# hold the same group, and the linker must keep one copy that every reference still reaches.
# Inputs: ARCHIVE, PRELINKED, LINKER, OBJCOPY, READELF, AR, RANLIB.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(failed)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run("${LINKER}" -r --whole-archive "${ARCHIVE}" -o "${PRELINKED}")
run("${READELF}" -sW --wide "${PRELINKED}")
# Symbol table lines: Num: Value Size Type Bind Vis Ndx Name
string(REGEX MATCHALL "[^\n]+GLOBAL[ ]+HIDDEN[ ]+[0-9]+[ ]+[^\n]+" hidden_definitions "${output}")
set(names "")
foreach(line IN LISTS hidden_definitions)
  string(REGEX REPLACE ".*HIDDEN[ ]+[0-9]+[ ]+" "" name "${line}")
  string(APPEND names "${name}\n")
endforeach()
file(WRITE "${PRELINKED}.local" "${names}")
run("${OBJCOPY}" "--localize-symbols=${PRELINKED}.local" "${PRELINKED}")
file(REMOVE "${ARCHIVE}")
run("${AR}" qc "${ARCHIVE}" "${PRELINKED}")
run("${RANLIB}" "${ARCHIVE}")
