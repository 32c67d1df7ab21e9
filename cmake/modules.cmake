# The driver modules and their exports: one list per module (exports.txt in its
# folder, one entry-point name a line, '#' starts a comment). From it the
# configure step writes the module's linker version script (Linux) or its .def
# file (Windows), so adding an entry point is one line in that list.

# Reads LIST_FILE into the variable OUT_VAR: the names, in file order.
function(vdlx_read_export_list list_file out_var)
  file(STRINGS ${list_file} lines)
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "${list_file}: '${line}' is not an entry-point name")
    endif()
    if(line IN_LIST names)
      message(FATAL_ERROR "${list_file}: '${line}' is listed twice")
    endif()
    list(APPEND names ${line})
  endforeach()
  set(${out_var} ${names} PARENT_SCOPE)
endfunction()

# One driver module: its code, every source of the calling folder but the
# module entry (dllmain.cpp), built once as the static library CODE, and the
# shared library NAME.dll (its Windows file name on both targets): the module
# entry over the whole code library and the common core, exporting exactly
# the names of that folder's exports.txt. The host tool, the tests and the
# benchmarks that call the module's own code link CODE, so no source of a
# module is compiled twice. The module and its list are recorded for the
# tests of the built modules' exports (global properties VDLX_DRIVER_MODULES
# and VDLX_EXPORTS_<NAME>).
function(vdlx_driver_module name code)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(entry ${CMAKE_CURRENT_SOURCE_DIR}/dllmain.cpp)
  if(NOT entry IN_LIST sources)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: the module ${name} has no dllmain.cpp")
  endif()
  list(REMOVE_ITEM sources ${entry})
  add_library(${code} STATIC ${sources})
  target_link_libraries(${code} PUBLIC common)
  # Position-independent, as its objects go into a shared library (on Linux
  # every target is; said here for the library the module is made of).
  # Default visibility: the module's version script (Linux) or .def file
  # (Windows) alone decides what the shared library exports, and a program
  # linking the library statically exports nothing of it.
  set_target_properties(${code} PROPERTIES POSITION_INDEPENDENT_CODE ON)

  add_library(${name} SHARED ${entry})
  # Every object of the code library goes into the module, also those that
  # nothing else in it refers to: the entry points the list exports are
  # defined all over the module's sources.
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${code}>")
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".dll" OUTPUT_NAME ${name})

  set(list_file ${CMAKE_CURRENT_SOURCE_DIR}/exports.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  vdlx_read_export_list(${list_file} exports)
  if(WIN32)
    set(text "LIBRARY ${name}.dll\nEXPORTS\n")
    foreach(entry IN LISTS exports)
      string(APPEND text "  ${entry}\n")
    endforeach()
    set(def ${CMAKE_BINARY_DIR}/exports/${name}.def)
    file(CONFIGURE OUTPUT ${def} CONTENT "${text}")
    target_sources(${name} PRIVATE ${def})
  else()
    set(text "{\n  global:\n")
    foreach(entry IN LISTS exports)
      string(APPEND text "    ${entry};\n")
    endforeach()
    string(APPEND text "  local:\n    *;\n};\n")
    set(script ${CMAKE_BINARY_DIR}/exports/${name}.map)
    file(CONFIGURE OUTPUT ${script} CONTENT "${text}")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
    target_link_options(${name} PRIVATE -Wl,--version-script=${script})
    # Every symbol defined at link time; but clang's sanitizer runtime is
    # linked into the program only, and a module takes its symbols from it.
    if(NOT (VDLX_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
      target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY VDLX_DRIVER_MODULES ${name})
  set_property(GLOBAL PROPERTY VDLX_EXPORTS_${name} ${exports})
endfunction()
