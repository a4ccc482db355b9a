# The installed package, used the way an application would. STEP is one of:
#   install          installs the built library into a scratch prefix (the fixture of the others)
#   find_package     builds and runs a consumer through CMake's find_package
#   pkg_config       builds and runs the same consumer through pkg-config
#   own_platform     builds and runs a consumer with its own global namespace and variable `platform`
#   cxx17            compiles each installed header as C++17: each must stop with the one message
#   top_level_names  lists the installed headers' top-level names (TOP_LEVEL_NAMES, the scanner);
#                    all must be the library's
set(prefix "${WORK_DIR}/prefix")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
  message(STATUS "${out}")
endfunction()

function(build_with_cmake target)
  set(build "${WORK_DIR}/${STEP}")
  file(REMOVE_RECURSE "${build}")
  run(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${build}" -DCMAKE_PREFIX_PATH=${prefix}
      -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" -DCMAKE_BUILD_RPATH=${prefix}/lib)
  run(${CMAKE_COMMAND} --build "${build}" --target ${target})
  run("${build}/${target}")
endfunction()

file(GLOB_RECURSE headers RELATIVE "${prefix}/include" "${prefix}/include/*.hpp")

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE "${WORK_DIR}")
  run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
elseif(STEP STREQUAL "find_package")
  build_with_cmake(consumer)
elseif(STEP STREQUAL "own_platform")
  build_with_cmake(consumer_own_platform)
elseif(STEP STREQUAL "pkg_config")
  file(GLOB_RECURSE pc_files "${prefix}/*/Vestiquarion_macOS.pc")
  list(GET pc_files 0 pc_file)
  get_filename_component(pc_dir "${pc_file}" DIRECTORY)
  set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
  # A static library's own dependencies come with pkg-config's --static.
  if(LIBRARY_TYPE STREQUAL "STATIC_LIBRARY")
    set(pkg_config_mode --static)
  endif()
  execute_process(COMMAND pkg-config ${pkg_config_mode} --cflags --libs Vestiquarion_macOS OUTPUT_VARIABLE flags
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "pkg-config does not know Vestiquarion_macOS")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  get_filename_component(lib_dir "${pc_dir}" DIRECTORY)
  run(${CXX} ${cxx_flags} -std=c++20 "${SOURCE_DIR}/main.cpp" ${flags} -Wl,-rpath,${lib_dir}
      -o "${WORK_DIR}/consumer_pkgconfig")
  run("${WORK_DIR}/consumer_pkgconfig")
elseif(STEP STREQUAL "cxx17")
  # Every line that speaks of an error must be the message or the stop right after it, and the
  # message must come exactly once, whichever header the program includes.
  set(message_line "error: (#error )?\"Vestiquarion_macOS needs C\\+\\+20 or later\"")
  set(stop_line "fatal error: '?compilation stops here")
  list(LENGTH headers count)
  foreach(header IN LISTS headers)
    file(WRITE "${WORK_DIR}/cxx17/program.cpp" "#include <${header}>\nint main() {}\n")
    execute_process(COMMAND ${CXX} ${cxx_flags} -std=c++17 -fsyntax-only -I "${prefix}/include"
                            "${WORK_DIR}/cxx17/program.cpp"
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(REGEX MATCHALL "[^\n]*error:[^\n]*" error_lines "${out}${err}")
    set(messages 0)
    set(others "")
    foreach(error_line IN LISTS error_lines)
      if(error_line MATCHES "${message_line}")
        math(EXPR messages "${messages} + 1")
      elseif(NOT error_line MATCHES "${stop_line}|^ *([0-9]+ \\| *)?#(error|include) |^[0-9]+ errors? generated")
        list(APPEND others "${error_line}")
      endif()
    endforeach()
    if(result EQUAL 0 OR NOT messages EQUAL 1 OR others)
      message(FATAL_ERROR "<${header}> as C++17 did not stop with the one message:\n${out}${err}")
    endif()
  endforeach()
  message(STATUS "all ${count} installed headers stop a C++17 program with \"Vestiquarion_macOS needs C++20 or later\"")
elseif(STEP STREQUAL "top_level_names")
  set(program "")
  foreach(header IN LISTS headers)
    string(APPEND program "#include <${header}>\n")
  endforeach()
  file(WRITE "${WORK_DIR}/names/every_header.cpp" "${program}")
  run(${CXX} ${cxx_flags} -std=c++20 -E -dD -I "${prefix}/include" "${WORK_DIR}/names/every_header.cpp"
      -o "${WORK_DIR}/names/every_header.ii")
  run("${TOP_LEVEL_NAMES}" "${WORK_DIR}/names/every_header.ii" "${prefix}/include/Vestiquarion_macOS")
else()
  message(FATAL_ERROR "unknown STEP '${STEP}'")
endif()
