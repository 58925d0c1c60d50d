# Programs that a cross build runs on the build machine itself (the icon drawer, for one), built
# straight from their sources with the machine's own C++ compiler: no second CMake tree needed.
find_program(KARUNEL_HOST_CXX NAMES c++ g++ clang++ REQUIRED DOC "C++ compiler of the build machine")

# karunel_add_host_program(<name> SOURCES <file>... [HEADERS <file>...] [INCLUDE_DIRS <dir>...]
#                          [LIBS <-lname>...])
# Adds a target host_<name> that builds ${CMAKE_CURRENT_BINARY_DIR}/host/<name>, rebuilt when a
# source or a header changes, and sets <name>_HOST_EXE to that path in the caller's scope.
function(karunel_add_host_program name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;HEADERS;INCLUDE_DIRS;LIBS")
  set(exe ${CMAKE_CURRENT_BINARY_DIR}/host/${name})
  list(TRANSFORM ARG_INCLUDE_DIRS PREPEND -I OUTPUT_VARIABLE include_flags)
  # The Unifont file the tools read when given none is the build's, as in a native build.
  add_custom_command(OUTPUT ${exe}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/host
    COMMAND ${KARUNEL_HOST_CXX} -std=c++20 -O2 "-DKARUNEL_UNIFONT_HEX=\"${KARUNEL_UNIFONT_HEX}\"" ${include_flags}
            ${ARG_SOURCES} ${ARG_LIBS} -o ${exe}
    DEPENDS ${ARG_SOURCES} ${ARG_HEADERS}
    COMMENT "Building ${name} for the build machine"
    VERBATIM)
  add_custom_target(host_${name} DEPENDS ${exe})
  set(${name}_HOST_EXE ${exe} PARENT_SCOPE)
endfunction()

# The project's headers that glyphs/font_builder.cpp includes besides its own, for the host programs
# built from it (with INCLUDE_DIRS ${PROJECT_SOURCE_DIR}).
set(KARUNEL_FONT_BUILDER_HEADERS
  ${PROJECT_SOURCE_DIR}/core/file_access.h
  ${PROJECT_SOURCE_DIR}/core/font_files.h
  ${PROJECT_SOURCE_DIR}/core/gb2312_grid.h
  ${PROJECT_SOURCE_DIR}/platform/posix/iconv_converter.h)
