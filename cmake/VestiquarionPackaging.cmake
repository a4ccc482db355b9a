# Debian packages (`make package`, CPack): the shared library in libvestiquarion-macos1 and everything
# a program is built with in libvestiquarion-macos-dev. The runtime package's dependencies (ICU,
# simdjson, the C and C++ runtimes) are read off the built library by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vestiquarion-macos)
set(CPACK_PACKAGE_VENDOR "Vestiquarion_macOS developers")
set(CPACK_PACKAGE_CONTACT "Vestiquarion_macOS developers <maintainers@vestiquarion.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
# Staged through DESTDIR, so that install-time steps see the final prefix and leave the system alone.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_STRIP_FILES ON)

set(runtime_package "libvestiquarion-macos${PROJECT_VERSION_MAJOR}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME "${runtime_package}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# Also writes the shlibs file and the ldconfig trigger that a library package carries.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_GENERATE_SHLIBS_POLICY "=")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "${PROJECT_DESCRIPTION}: SQL literals, percent-encoding, grapheme-aware substrings, query strings,
JSON, fixed-pattern dates, colours, text styles and geometry, with a small stand-in for the
platform frameworks they are written against.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME "libvestiquarion-macos-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${runtime_package} (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "Headers, CMake package and pkg-config file of ${PROJECT_NAME} (a C++20 library).")
get_target_property(library_type Vestiquarion_macOS TYPE)
if(library_type STREQUAL "STATIC_LIBRARY")
  # A static archive has no runtime package; the applications link ICU and simdjson themselves.
  set(CPACK_COMPONENTS_ALL development)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libicu-dev, libsimdjson-dev")
endif()

include(CPack)
