# The layers, kept by the include paths: a target sees only its own headers and those of the
# targets it links, so an include that runs upward (a control including a form, the platform
# including a control, a form including the program's entry) fails to compile instead of
# waiting for a reviewer to notice it.
#
# Includes stay written relative to the repository root ("platform/Forms.h"), but no target
# gets the repository root. Each folder that holds a layer's headers gets an include root of
# its own in the build tree, build/include/<folder>, holding nothing but that folder under its
# own name (a link to the source folder). Linking a library brings its root along, the way
# any usage requirement travels, so the link graph and the include graph are the same graph.
#
# A folder's sub-folders that are layers of their own (they have a CMakeLists.txt, like
# platform/gtk and platform/linux) stay out of the folder's root: the platform core does not
# show the toolkit backend to the controls and forms above it; only the backend's own root,
# and so only what links the backend, does.

set(TARVESSA_INCLUDE_ROOTS "${PROJECT_BINARY_DIR}/include")

# Links (or, where the file system has no links, copies) `from` at `link`, replacing whatever
# was there if it pointed elsewhere.
function(_tarvessa_link from link)
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" current)
    if(current STREQUAL from)
      return()
    endif()
  endif()
  if(EXISTS "${link}" OR IS_SYMLINK "${link}")
    file(REMOVE_RECURSE "${link}")
  endif()
  file(CREATE_LINK "${from}" "${link}" SYMBOLIC COPY_ON_ERROR)
endfunction()

# The include root of one source folder (relative to the repository root); its path is
# returned in `out`.
function(_tarvessa_include_root folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(root "${TARVESSA_INCLUDE_ROOTS}/${name}")
  set(source "${PROJECT_SOURCE_DIR}/${folder}")
  set(mirror "${root}/${folder}")
  get_filename_component(parent "${mirror}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")

  file(GLOB layers LIST_DIRECTORIES true RELATIVE "${source}" "${source}/*/CMakeLists.txt")
  if(NOT layers)
    _tarvessa_link("${source}" "${mirror}")
  else()
    # Entry by entry, leaving out the sub-layers. The glob is re-run before every build, so a
    # header added to the folder is linked without anyone re-running CMake by hand.
    if(IS_SYMLINK "${mirror}")
      file(REMOVE "${mirror}")
    endif()
    file(MAKE_DIRECTORY "${mirror}")
    file(GLOB entries LIST_DIRECTORIES true RELATIVE "${source}" CONFIGURE_DEPENDS "${source}/*")
    set(skip "")
    foreach(layer IN LISTS layers)
      get_filename_component(layer "${layer}" DIRECTORY)
      list(APPEND skip "${layer}")
    endforeach()
    list(REMOVE_ITEM entries ${skip})
    foreach(entry IN LISTS entries)
      _tarvessa_link("${source}/${entry}" "${mirror}/${entry}")
    endforeach()
    # A file removed from the folder leaves no dangling link behind.
    file(GLOB linked LIST_DIRECTORIES true RELATIVE "${mirror}" "${mirror}/*")
    foreach(entry IN LISTS linked)
      if(NOT entry IN_LIST entries)
        file(REMOVE_RECURSE "${mirror}/${entry}")
      endif()
    endforeach()
  endif()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# tarvessa_headers(target folder...): `target` sees the headers of each source folder (given
# relative to the repository root) as "<folder>/Name.h"; a library passes them on to whatever
# links it, an executable keeps them to itself.
function(tarvessa_headers target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  elseif(type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  else()
    set(scope PUBLIC)
  endif()
  foreach(folder IN LISTS ARGN)
    _tarvessa_include_root("${folder}" root)
    target_include_directories(${target} ${scope} "${root}")
  endforeach()
endfunction()
