# The dynamic symbols a built driver module defines must be exactly its
# exports.txt (Linux; on Windows the load test reads the PE export table).
# Run as a test: cmake -DNM=<nm> -DMODULE=<file> -DEXPORTS=<name,name,...>
#   -P export_check.cmake
# Fails naming every symbol the module defines beyond the list and every
# listed name it lacks.
foreach(var NM MODULE EXPORTS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "export_check.cmake: ${var} is not given")
  endif()
endforeach()
execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} -D ${MODULE} failed (${rc}): ${err}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(defined "")
foreach(line IN LISTS lines)
  # "ADDRESS TYPE NAME", the name possibly with a version after '@'.
  if(line MATCHES "^[0-9A-Fa-f]* *[A-Za-z] ([^ @]+)")
    list(APPEND defined ${CMAKE_MATCH_1})
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "${MODULE}: cannot read the nm line '${line}'")
  endif()
endforeach()
string(REPLACE "," ";" expected "${EXPORTS}")
set(extra ${defined})
list(REMOVE_ITEM extra ${expected})
set(missing ${expected})
list(REMOVE_ITEM missing ${defined})
if(extra OR missing)
  message(FATAL_ERROR "${MODULE}: defines beyond its list: {${extra}}; lacks from its list: {${missing}}")
endif()
list(LENGTH defined count)
message(STATUS "${MODULE}: exactly its ${count} exports")
