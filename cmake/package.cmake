# What `cmake --install` gives to `find_package(qarn2)`.
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/qarn2)
install(TARGETS qarn2_host qarn2_geom EXPORT qarn2 FILE_SET HEADERS INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT qarn2 NAMESPACE qarn2:: FILE qarn2Targets.cmake DESTINATION ${package_dir})

write_basic_package_version_file(qarn2ConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES cmake/qarn2Config.cmake ${PROJECT_BINARY_DIR}/qarn2ConfigVersion.cmake DESTINATION ${package_dir})
