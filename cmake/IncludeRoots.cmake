# SPDX-License-Identifier: MIT
# hasse_include_root(TARGET): TARGET's headers are included as "FOLDER/Name.h", FOLDER being the folder of the
# CMakeLists.txt that calls this. Each folder is seen through a root of its own in the build tree that holds only a
# link to it, so a library reaches the headers of what it links and of nothing else: a layer that includes a higher
# layer's header does not compile.
function(hasse_include_root target)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
