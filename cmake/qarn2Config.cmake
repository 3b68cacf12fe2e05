include(CMakeFindDependencyMacro)
find_dependency(Boost 1.74 CONFIG COMPONENTS thread)

include(${CMAKE_CURRENT_LIST_DIR}/qarn2Targets.cmake)
