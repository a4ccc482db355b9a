# Debian packages (`make package`, CPack): the shared library in libvestiquarion-macos1, its debug
# symbols in libvestiquarion-macos1-dbgsym, and everything a program is built with in
# libvestiquarion-macos-dev. The runtime package's dependencies (ICU, simdjson, the C and C++
# runtimes) are read off the built library by dpkg-shlibdeps. The packages install into /usr
# whatever prefix the build tree was configured with, so one build serves `make install` too.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vestiquarion-macos)
set(CPACK_PACKAGE_VENDOR "Vestiquarion_macOS developers")
set(CPACK_PACKAGE_CONTACT "Vestiquarion_macOS developers <maintainers@vestiquarion.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Staged through DESTDIR, so that install-time steps see the final prefix and leave the system alone.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development debug)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_STRIP_FILES ON)

set(runtime_package "libvestiquarion-macos${PROJECT_VERSION_MAJOR}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME "${runtime_package}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# The shlibs file and the ldconfig trigger that a library package carries.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/cmake/debian/triggers")
# Debian wraps no description lines: each stays under 80 characters.
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "SQL literals, percent-encoding, grapheme-aware substrings, query strings,
JSON, fixed-pattern dates, colours, text styles and geometry, with a small
stand-in for the platform frameworks they are written against.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME "libvestiquarion-macos-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${runtime_package} (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "Headers, CMake package and pkg-config file of ${PROJECT_NAME}
(a C++20 library).")
# The debug symbols of the stripped library, where debuggers look them up by build ID. They are
# copied out of the library when it is linked (src/CMakeLists.txt), and installed only into this
# package.
set(debug_package "${runtime_package}-dbgsym")
set(CPACK_DEBIAN_DEBUG_PACKAGE_NAME "${debug_package}")
set(CPACK_DEBIAN_DEBUG_PACKAGE_SECTION debug)
set(CPACK_DEBIAN_DEBUG_PACKAGE_DEPENDS "${runtime_package} (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DEBUG_DESCRIPTION "Debug symbols of ${runtime_package}.")

get_target_property(library_type Vestiquarion_macOS TYPE)
if(library_type STREQUAL "SHARED_LIBRARY" AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  install(DIRECTORY "${PROJECT_BINARY_DIR}/debug-symbols/" DESTINATION lib/debug/.build-id COMPONENT debug EXCLUDE_FROM_ALL)
else()
  list(REMOVE_ITEM CPACK_COMPONENTS_ALL debug)
endif()
if(library_type STREQUAL "STATIC_LIBRARY")
  # A static archive has no runtime package; the applications link ICU and simdjson themselves.
  set(CPACK_COMPONENTS_ALL development)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libicu-dev, libsimdjson-dev")
endif()

# Each package carries the machine-readable copyright file and the changelog in its documentation
# folder, as Debian packages do.
configure_file(cmake/debian/changelog.in "${PROJECT_BINARY_DIR}/debian/changelog" @ONLY)
execute_process(COMMAND gzip -9nf "${PROJECT_BINARY_DIR}/debian/changelog")
foreach(component_package IN ITEMS "runtime;${runtime_package}" "development;${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME}"
                                   "debug;${debug_package}")
  list(GET component_package 0 component)
  list(GET component_package 1 package)
  if(component STREQUAL "debug")
    set(only_for_packages EXCLUDE_FROM_ALL)
  else()
    set(only_for_packages "")
  endif()
  install(FILES "${PROJECT_SOURCE_DIR}/cmake/debian/copyright" "${PROJECT_BINARY_DIR}/debian/changelog.gz"
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component} ${only_for_packages})
endforeach()

include(CPack)
