# The version stamp: every program the build makes for running carries the
# project's version as one fixed record in an ELF section of its own, which
# the program reads back from its file (GetFileVersionInfoA).
set(ZK_VERSION_SOURCE ${PROJECT_BINARY_DIR}/version/VersionStamp.cpp)
configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionStamp.cpp.in ${ZK_VERSION_SOURCE} @ONLY)

function(zk_version_stamp target)
  target_sources(${target} PRIVATE ${ZK_VERSION_SOURCE})
endfunction()
