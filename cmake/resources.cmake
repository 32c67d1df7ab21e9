# Resource libraries from resource scripts (.rc), compiled with windres.
#
#   vdlx_resource_library(<name> <rc file> [OUTPUT_NAME <file name>] [DEPENDS <files>...])
#
# Makes the target <name> that builds the resource library <file name>
# (default <name>.dll) in the directory of the binaries:
# - on Windows a resource-only PE DLL: the script compiled into the resource
#   section, no code and no entry point;
# - on Linux the compiled resource file (.res) under that name, which is what
#   the stand-in's LoadLibraryW opens as a resource library.
# Files the script names (bitmaps, icons, raw data) are found relative to the
# script's folder; list them under DEPENDS so that a change rebuilds it.
#
#   vdlx_resource_file(<rc file> <output> [DEPENDS <files>...])
#
# The compiled resource file alone, for the rules above and for a module of
# ours that carries resources on Linux ("<module file>.res" beside it).
include_guard(GLOBAL)

if(CMAKE_RC_COMPILER)
  set(VDLX_WINDRES ${CMAKE_RC_COMPILER} CACHE FILEPATH "windres of mingw-w64")
else()
  find_program(VDLX_WINDRES NAMES x86_64-w64-mingw32-windres windres REQUIRED)
endif()

function(vdlx_resource_file rc output)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "FORMAT" "DEPENDS")
  if(NOT arg_FORMAT)
    set(arg_FORMAT res)
  endif()
  get_filename_component(rc ${rc} ABSOLUTE)
  get_filename_component(dir ${rc} DIRECTORY)
  # The script is preprocessed with the C compiler of this build, so the
  # Linux build needs no cross compiler, only windres.
  add_custom_command(OUTPUT ${output}
    COMMAND ${VDLX_WINDRES}
      --preprocessor=${CMAKE_C_COMPILER} --preprocessor-arg=-E --preprocessor-arg=-xc
      --preprocessor-arg=-DRC_INVOKED
      -I ${dir} -J rc -O ${arg_FORMAT} -i ${rc} -o ${output}
    WORKING_DIRECTORY ${dir}
    DEPENDS ${rc} ${arg_DEPENDS}
    COMMENT "Compiling resources ${rc}"
    VERBATIM)
endfunction()

function(vdlx_resource_library name rc)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "OUTPUT_NAME" "DEPENDS")
  if(NOT arg_OUTPUT_NAME)
    set(arg_OUTPUT_NAME ${name}.dll)
  endif()
  if(WIN32)
    # The resources as an object file, linked into a DLL without the C
    # runtime and without an entry point.
    set(obj ${CMAKE_CURRENT_BINARY_DIR}/${name}.res.obj)
    vdlx_resource_file(${rc} ${obj} FORMAT coff DEPENDS ${arg_DEPENDS})
    add_library(${name} SHARED ${obj})
    get_filename_component(base ${arg_OUTPUT_NAME} NAME_WE)
    get_filename_component(ext ${arg_OUTPUT_NAME} EXT)
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE C PREFIX "" OUTPUT_NAME ${base} SUFFIX ${ext})
    target_link_options(${name} PRIVATE -nostdlib -Wl,--entry=0 -s)
  else()
    set(out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    if(NOT out)
      set(out ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    vdlx_resource_file(${rc} ${out}/${arg_OUTPUT_NAME} DEPENDS ${arg_DEPENDS})
    add_custom_target(${name} ALL DEPENDS ${out}/${arg_OUTPUT_NAME})
  endif()
endfunction()
