# Fails when the shared library defines a GNU unique symbol (an odr-used inline variable with default
# visibility): the dynamic linker then never unloads a library that dlopen() brought in.
execute_process(COMMAND readelf -sW --dyn-syms "${LIBRARY}" OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]* UNIQUE [^\n]*" unique "${symbols}")
if(unique)
  list(JOIN unique "\n" lines)
  message(FATAL_ERROR "GNU unique symbols in ${LIBRARY}:\n${lines}")
endif()
