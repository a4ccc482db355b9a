# Installs the headers, the library, a CMake package and a pkg-config file, in two components:
# "runtime" (the shared library itself) and "development" (everything a program is built with).
include(CMakePackageConfigHelpers)

set(config_dir "${CMAKE_INSTALL_LIBDIR}/cmake/Vestiquarion_macOS")
get_target_property(VESTIQUARION_LIBRARY_TYPE Vestiquarion_macOS TYPE)

install(TARGETS Vestiquarion_macOS EXPORT Vestiquarion_macOSTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
        FRAMEWORK DESTINATION Library/Frameworks COMPONENT runtime
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The library's headers and the platform layer's, both under Vestiquarion_macOS/.
install(DIRECTORY include/Vestiquarion_macOS platform/include/Vestiquarion_macOS
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(FILES "${PROJECT_BINARY_DIR}/include/Vestiquarion_macOS/frame/version_macros.hpp"
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/Vestiquarion_macOS/frame COMPONENT development)
install(EXPORT Vestiquarion_macOSTargets NAMESPACE Vestiquarion_macOS::
        DESTINATION ${config_dir} COMPONENT development)

configure_package_config_file(cmake/Vestiquarion_macOSConfig.cmake.in
  "${PROJECT_BINARY_DIR}/Vestiquarion_macOSConfig.cmake" INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file("${PROJECT_BINARY_DIR}/Vestiquarion_macOSConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/Vestiquarion_macOSConfig.cmake"
              "${PROJECT_BINARY_DIR}/Vestiquarion_macOSConfigVersion.cmake"
        DESTINATION ${config_dir} COMPONENT development)

# The pkg-config file names the prefix the files are installed under, which `cmake --install
# --prefix` may change after configuring, so its paths are filled in at install time.
if(VESTIQUARION_LIBRARY_TYPE STREQUAL "STATIC_LIBRARY")
  set(pc_private_requires "Requires.private: icu-uc icu-i18n simdjson")
endif()
foreach(placeholder prefix libdir includedir)
  set(${placeholder} "@${placeholder}@")
endforeach()
configure_file(cmake/Vestiquarion_macOS.pc.in "${PROJECT_BINARY_DIR}/Vestiquarion_macOS.pc.in" @ONLY)
install(CODE "
  set(VESTIQUARION_PC_TEMPLATE \"${PROJECT_BINARY_DIR}/Vestiquarion_macOS.pc.in\")
  set(VESTIQUARION_PC_FILE \"${PROJECT_BINARY_DIR}/Vestiquarion_macOS.pc\")
  set(VESTIQUARION_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(VESTIQUARION_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
" COMPONENT development)
install(SCRIPT cmake/install/write_pkg_config.cmake COMPONENT development)
install(FILES "${PROJECT_BINARY_DIR}/Vestiquarion_macOS.pc"
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# A shared library installed straight into a folder of the dynamic linker's is found by programs
# only once the linker's cache knows it; staged installs (DESTDIR, packages) leave that to the system.
if(VESTIQUARION_LIBRARY_TYPE STREQUAL "SHARED_LIBRARY" AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  install(CODE "set(VESTIQUARION_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")" COMPONENT runtime)
  install(SCRIPT cmake/install/refresh_linker_cache.cmake COMPONENT runtime)
endif()
