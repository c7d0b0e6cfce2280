# ccache, when present, keeps compiled objects outside the build tree (~/.cache/ccache), so a
# fresh clone or a new build folder recompiles only what changed. Paths are taken relative to
# the source folder, so clones in different places share the cache.
option(LORVANE_CCACHE "Compile through ccache when it is installed" ON)
if(LORVANE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(LORVANE_CCACHE_PROGRAM ccache)
  if(LORVANE_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        ${LORVANE_CCACHE_PROGRAM})
  endif()
endif()
