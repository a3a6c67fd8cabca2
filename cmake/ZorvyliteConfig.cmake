# CMake package of the Zorvylite engine.
#
#   find_package(Zorvylite REQUIRED)
#   target_link_libraries(app PRIVATE Zorvylite::zorvylite)
#
# Each configuration installed in the prefix is an imported target
# Zorvylite::zorvylite-<bits>-<d|f> (64-d, 64-f, 32-d, 32-f) that carries the
# include directory and ZORVY_NUMBER_TYPE_FLOAT64 and links its own library
# file.  The components of find_package name configurations:
#
#   find_package(Zorvylite REQUIRED COMPONENTS 64-f)
#   target_link_libraries(app PRIVATE Zorvylite::zorvylite-64-f)
#
# Zorvylite::zorvylite stands for the first component asked for; without
# components it is the configuration of the consumer's word size with the
# number width Zorvylite_NUMBER (d, 64-bit floats, unless set to f).  A
# configuration of the other word size, or of the other operating system,
# is never found.

get_filename_component(_zorvy_dir "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(_zorvy_bits 32)
else()
  set(_zorvy_bits 64)
endif()
if(WIN32)
  set(_zorvy_os win)
else()
  set(_zorvy_os "")
endif()

set(_zorvy_wanted ${Zorvylite_FIND_COMPONENTS})
if(NOT _zorvy_wanted)
  if(NOT DEFINED Zorvylite_NUMBER)
    set(Zorvylite_NUMBER d)
  endif()
  set(_zorvy_wanted ${_zorvy_bits}-${Zorvylite_NUMBER})
  set(Zorvylite_FIND_REQUIRED_${_zorvy_wanted} TRUE)
endif()

set(Zorvylite_FOUND TRUE)
set(_zorvy_first "")
foreach(_zorvy_c IN LISTS _zorvy_wanted)
  set(_zorvy_file "${_zorvy_dir}/ZorvyliteTargets-${_zorvy_os}${_zorvy_c}.cmake")
  set(Zorvylite_${_zorvy_c}_FOUND FALSE)
  if(NOT _zorvy_c MATCHES "^(32|64)-(d|f)$")
    set(_zorvy_why "no configuration is called ${_zorvy_c} (64-d, 64-f, 32-d, 32-f)")
  elseif(NOT _zorvy_c MATCHES "^${_zorvy_bits}-")
    set(_zorvy_why "configuration ${_zorvy_c} does not match this ${_zorvy_bits}-bit build")
  elseif(NOT EXISTS "${_zorvy_file}")
    set(_zorvy_why "configuration ${_zorvy_os}${_zorvy_c} is not installed in ${_zorvy_dir}")
  else()
    if(NOT TARGET Zorvylite::zorvylite-${_zorvy_c})
      include("${_zorvy_file}")
    endif()
    set(Zorvylite_${_zorvy_c}_FOUND TRUE)
    if(NOT _zorvy_first)
      set(_zorvy_first ${_zorvy_c})
    endif()
  endif()
  if(NOT Zorvylite_${_zorvy_c}_FOUND AND Zorvylite_FIND_REQUIRED_${_zorvy_c})
    set(Zorvylite_FOUND FALSE)
    set(Zorvylite_NOT_FOUND_MESSAGE "${_zorvy_why}")
  endif()
endforeach()

if(Zorvylite_FOUND AND _zorvy_first AND NOT TARGET Zorvylite::zorvylite)
  add_library(Zorvylite::zorvylite INTERFACE IMPORTED)
  set_target_properties(Zorvylite::zorvylite PROPERTIES INTERFACE_LINK_LIBRARIES Zorvylite::zorvylite-${_zorvy_first})
endif()

unset(_zorvy_dir)
unset(_zorvy_bits)
unset(_zorvy_os)
unset(_zorvy_wanted)
unset(_zorvy_first)
unset(_zorvy_c)
unset(_zorvy_file)
unset(_zorvy_why)
