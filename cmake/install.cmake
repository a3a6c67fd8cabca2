# Installation of one configuration: the library (a DLL goes to bin/, its
# import library to lib/), the public headers, the CMake package and a
# pkg-config file.  Every file that differs between configurations carries
# the configuration's name, so several of them can share one prefix.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(WIN32)
  set(zorvy_install_name win${zorvy_config})
else()
  set(zorvy_install_name ${zorvy_config})
endif()
set(zorvy_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Zorvylite)

set_target_properties(zorvylite PROPERTIES EXPORT_NAME zorvylite-${zorvy_config})
install(TARGETS zorvylite EXPORT zorvylite-targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/zorvy.h ${PROJECT_SOURCE_DIR}/include/zorvy-port.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT zorvylite-targets NAMESPACE Zorvylite:: DESTINATION ${zorvy_cmake_dir}
  FILE ZorvyliteTargets-${zorvy_install_name}.cmake)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZorvyliteConfigVersion.cmake
  COMPATIBILITY SameMinorVersion ARCH_INDEPENDENT) # the package file picks the word size itself
install(FILES ${PROJECT_SOURCE_DIR}/cmake/ZorvyliteConfig.cmake ${PROJECT_BINARY_DIR}/ZorvyliteConfigVersion.cmake
  DESTINATION ${zorvy_cmake_dir})

# The pkg-config file finds the prefix from its own place, so it stays right
# for whatever prefix cmake --install is given.
set(zorvy_pc_prefix "\${pcfiledir}")
set(zorvy_pc_libdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR})
  message(FATAL_ERROR "the pkg-config file needs CMAKE_INSTALL_LIBDIR relative to the prefix")
endif()
while(NOT zorvy_pc_libdir STREQUAL "." AND NOT zorvy_pc_libdir STREQUAL "")
  get_filename_component(zorvy_pc_libdir ${zorvy_pc_libdir} DIRECTORY)
  string(APPEND zorvy_pc_prefix "/..")
endwhile()
if(zorvy_float64)
  set(zorvy_pc_numbers 64)
else()
  set(zorvy_pc_numbers 32)
endif()
get_target_property(zorvy_output_name zorvylite OUTPUT_NAME)
configure_file(${PROJECT_SOURCE_DIR}/cmake/zorvylite.pc.in
  ${PROJECT_BINARY_DIR}/zorvylite-${zorvy_install_name}.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zorvylite-${zorvy_install_name}.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
