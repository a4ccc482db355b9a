# Build step after linking the shared library: copies its debug information into
# OUT_DIR/<first two hex digits of the build ID>/<the rest>.debug, the place under
# /usr/lib/debug/.build-id where debuggers look for it, for the -dbgsym package.
execute_process(COMMAND readelf -n "${LIBRARY}" OUTPUT_VARIABLE notes RESULT_VARIABLE failed)
if(failed OR NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
  message(FATAL_ERROR "${LIBRARY} has no build ID, which its debug symbols are found by")
endif()
file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}/${CMAKE_MATCH_1}")
execute_process(COMMAND objcopy --only-keep-debug "${LIBRARY}" "${OUT_DIR}/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objcopy could not copy the debug symbols of ${LIBRARY}")
endif()
