# Batched compilation: the sources of a target are compiled a batch at a
# time, each batch one generated unit that includes a few sources, so that
# the headers common to them are parsed once a batch instead of once a
# source. CMake's own unity build is not used, as it includes the sources by
# absolute path and so misses the compiler cache in every other clone; these
# batches name each source relative to the repository top, an include folder
# of every target.
#
# A source that cannot share a unit with others (file-local names that clash,
# system headers its neighbours must not see) is marked with the source
# property SKIP_UNITY_BUILD_INCLUSION and is compiled on its own.
option(ZK_BATCH "Compile sources in batches" ON)
set(ZK_BATCH_SIZE 16 CACHE STRING "Sources in one batch")

# The sources are taken in order, ZK_BATCH_SIZE at a time; a source compiled
# on its own keeps its place in that order, so that marking one moves no
# other source to another batch.
function(zk_batch target)
  if(NOT ZK_BATCH)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  set(index 0)
  set(content "")
  set(taken 0)
  set(written "")
  foreach(src IN LISTS srcs)
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${target_dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE inside)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} NORMALIZE generated)
    if(NOT path MATCHES "\\.cpp$" OR NOT inside OR generated)
      continue()
    endif()
    get_source_file_property(apart ${src} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT apart)
      cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
      string(APPEND content "#include \"${path}\"\n")
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    math(EXPR taken "${taken} + 1")
    if(taken EQUAL ZK_BATCH_SIZE)
      zk_write_batch(${target} ${index} "${content}")
      math(EXPR index "${index} + 1")
      set(content "")
      set(taken 0)
    endif()
  endforeach()
  zk_write_batch(${target} ${index} "${content}")
  # Batches of an earlier configure that are no longer written would still
  # be read by the check of the batched sources (tests/layering).
  get_target_property(binary_dir ${target} BINARY_DIR)
  file(GLOB old ${binary_dir}/batches/${target}/batch*.cpp)
  foreach(file IN LISTS old)
    if(NOT file IN_LIST written)
      file(REMOVE ${file})
    endif()
  endforeach()
endfunction()

# Writes batch INDEX of TARGET (only when its text changed, so that a new
# configure does not rebuild it) and adds it to the target.
function(zk_write_batch target index content)
  if(content STREQUAL "")
    return()
  endif()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(file ${binary_dir}/batches/${target}/batch${index}.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "// Generated: sources compiled as one unit.\n${content}" @ONLY)
  target_sources(${target} PRIVATE ${file})
  set(written ${written} ${file} PARENT_SCOPE)
  # GCC leaves a main file out of this warning (its types cannot be defined
  # twice); in a batch the sources are included files, and would get it.
  set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
endfunction()
