# One place for the compiler settings every target shares.
add_library(pelmo_compile_options INTERFACE)
target_compile_options(pelmo_compile_options INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra>
  $<$<AND:$<BOOL:${PELMO_WERROR}>,$<CXX_COMPILER_ID:GNU,Clang>>:-Werror>)
target_compile_features(pelmo_compile_options INTERFACE cxx_std_20)

# Adds a static library made of every source file in the calling folder.
function(pelmo_layer name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC pelmo_compile_options ${ARGN})
  else()
    # A layer with headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE pelmo_compile_options ${ARGN})
  endif()
endfunction()
