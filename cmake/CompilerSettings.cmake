# One place for the compiler settings every target shares.
add_library(pelmo_compile_options INTERFACE)
target_compile_options(pelmo_compile_options INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra>
  $<$<AND:$<BOOL:${PELMO_WERROR}>,$<CXX_COMPILER_ID:GNU,Clang>>:-Werror>)
target_compile_features(pelmo_compile_options INTERFACE cxx_std_20)

# The 32-bit Windows programs: up to 4 GB on a 64-bit Windows instead of 2, and the
# casts that lose half a pointer or call a function through another calling
# convention are errors, since nothing of this build runs here to show them.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_compile_options(pelmo_compile_options INTERFACE
    -Werror=int-to-pointer-cast -Werror=cast-function-type
    $<$<COMPILE_LANGUAGE:C>:-Werror=pointer-to-int-cast>)
  target_link_options(pelmo_compile_options INTERFACE -Wl,--large-address-aware)
endif()

# Gives a layer's target its include root: a folder in the build tree with a link to
# each of the layer's headers under its source path ("relay/Forwarding.h"). The
# layer and whoever links it see these headers; no one else does, so an include
# that crosses the layering fails to compile. Subfolders with a CMakeLists.txt of
# their own are other layers and are left out.
function(pelmo_include_root name scope)
  file(RELATIVE_PATH _prefix ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(_root ${PROJECT_BINARY_DIR}/include/${name})
  file(GLOB_RECURSE _headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.inc)
  file(GLOB_RECURSE _nested RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(_layer ${_nested})
    get_filename_component(_dir ${_layer} DIRECTORY)
    list(FILTER _headers EXCLUDE REGEX "^${_dir}/")
  endforeach()
  list(TRANSFORM _headers PREPEND ${_prefix}/ OUTPUT_VARIABLE _wanted)
  # A header removed or moved leaves no link behind.
  file(GLOB_RECURSE _present LIST_DIRECTORIES false RELATIVE ${_root} ${_root}/*)
  foreach(_old ${_present})
    if(NOT _old IN_LIST _wanted)
      file(REMOVE ${_root}/${_old})
    endif()
  endforeach()
  foreach(_header ${_headers})
    set(_link ${_root}/${_prefix}/${_header})
    get_filename_component(_dir ${_link} DIRECTORY)
    file(MAKE_DIRECTORY ${_dir})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${_header} ${_link} RESULT _failed SYMBOLIC)
    if(_failed)
      # No symbolic links here (Windows without the right): a header that includes
      # it, rewritten only when it changes.
      file(CONFIGURE OUTPUT ${_link} CONTENT "#include \"${CMAKE_CURRENT_SOURCE_DIR}/${_header}\"\n")
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${_root})
  target_include_directories(${name} ${scope} ${_root})
endfunction()

# Adds a static library made of every source file in the calling folder, seeing
# its own headers and those of the targets it links.
function(pelmo_layer name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    pelmo_include_root(${name} PUBLIC)
    target_link_libraries(${name} PUBLIC pelmo_compile_options ${ARGN})
  else()
    # A layer with headers only so far.
    add_library(${name} INTERFACE)
    pelmo_include_root(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE pelmo_compile_options ${ARGN})
  endif()
endfunction()
