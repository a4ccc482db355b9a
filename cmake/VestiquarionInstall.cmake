# Installs the headers, the shared library, a CMake package and a pkg-config file.
include(CMakePackageConfigHelpers)

set(config_dir "${CMAKE_INSTALL_LIBDIR}/cmake/Vestiquarion_macOS")

install(TARGETS Vestiquarion_macOS EXPORT Vestiquarion_macOSTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        FRAMEWORK DESTINATION Library/Frameworks
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/Vestiquarion_macOS platform/include/platform
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT Vestiquarion_macOSTargets NAMESPACE Vestiquarion_macOS::
        DESTINATION ${config_dir})

configure_package_config_file(cmake/Vestiquarion_macOSConfig.cmake.in
  "${PROJECT_BINARY_DIR}/Vestiquarion_macOSConfig.cmake" INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file("${PROJECT_BINARY_DIR}/Vestiquarion_macOSConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/Vestiquarion_macOSConfig.cmake"
              "${PROJECT_BINARY_DIR}/Vestiquarion_macOSConfigVersion.cmake"
        DESTINATION ${config_dir})

configure_file(cmake/Vestiquarion_macOS.pc.in "${PROJECT_BINARY_DIR}/Vestiquarion_macOS.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/Vestiquarion_macOS.pc"
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
