# Sourced by the build scripts: compiles through ccache where it is
# installed. Paths are hashed relative to the repository, so that clones in
# other folders share the cache; precompiled headers are cached too.
# Sets `launcher` to the CMake arguments that switch it on.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$top"
  export CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi
