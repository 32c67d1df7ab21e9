# The stand-in's declarations checked against the real Windows headers (Windows
# build only): every prototype of platform/include/ is declared again after
# mingw-w64's headers, so a parameter or return type that differs from the
# real declaration is a "conflicting declaration" error; every numeric
# constant both define must have the same value; and the stand-in's layout
# checks (sizes and offsets of records) must hold for the real records. Driver
# code only sees the real headers on Windows, so this is what keeps the Linux
# build's declarations honest.
function(vdlx_standin_declaration_check)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/include/*.h)
  set(out "// Written by the build from platform/include/*.h (cmake/standin_check.cmake).\n")
  string(APPEND out "#include <cstddef>\n\n#include \"platform/win32.h\"\n\n#undef WINBASEAPI\n#define WINBASEAPI extern \"C\" __declspec(dllimport)\n")
  # The graphics engine's services are declared without an import attribute there.
  string(APPEND out "#define GDIENGAPI extern \"C\"\n")
  foreach(header IN LISTS headers)
    file(READ ${header} text)
    get_filename_component(name ${header} NAME)
    # Brackets would group CMake list items; they come back when written out.
    string(REPLACE "[" "<LB>" text "${text}")
    string(REPLACE "]" "<RB>" text "${text}")
    string(APPEND out "\n// ---- ${name}\n")
    # Prototypes and layout checks start a line and end at the first ';'.
    string(REGEX MATCHALL "\n(WINBASEAPI|GDIENGAPI) [^;]*" protos "${text}")
    string(REGEX MATCHALL "\nstatic_assert\\([^;]*" asserts "${text}")
    foreach(item IN LISTS protos asserts)
      string(STRIP "${item}" item)
      string(APPEND out "${item};\n")
    endforeach()
    # Numeric constants; names, text, pointer and record values (a handle cast
    # such as (HWND)-1 is no constant expression) are left out.
    string(REGEX MATCHALL "\n#define [A-Z_][A-Z0-9_]* [^\n]+" defines "${text}")
    foreach(def IN LISTS defines)
      string(REGEX REPLACE "^\n#define ([A-Z_][A-Z0-9_]*) (.*)$" "\\1" macro "${def}")
      string(REGEX REPLACE "^\n#define ([A-Z_][A-Z0-9_]*) (.*)$" "\\2" value "${def}")
      string(REGEX REPLACE "//.*$" "" value "${value}")
      string(STRIP "${value}" value)
      if(value STREQUAL "" OR value MATCHES "[\"{#]|TEXT|MAKEINTRESOURCE|HKEY|HANDLE|LP[C]?[WT]?STR|nullptr|WIN_EXTERN_C|\\(H[A-Z]+\\)")
        continue()
      endif()
      if(macro MATCHES "^(NULL|TRUE|FALSE|WINBASEAPI|GDIENGAPI)$")
        continue()
      endif()
      string(APPEND out "#ifdef ${macro}\nstatic_assert((ULONGLONG)(${macro}) == (ULONGLONG)(${value}), \"${name}: ${macro}\");\n#endif\n")
    endforeach()
  endforeach()
  string(REPLACE "<LB>" "[" out "${out}")
  string(REPLACE "<RB>" "]" out "${out}")
  set(source ${CMAKE_BINARY_DIR}/standin_check/standin_declarations.cpp)
  set(old "")
  if(EXISTS ${source})
    file(READ ${source} old)
  endif()
  if(NOT old STREQUAL out)
    file(WRITE ${source} "${out}")
  endif()
  add_library(standin_declarations OBJECT ${source})
  target_include_directories(standin_declarations PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
