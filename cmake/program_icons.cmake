# The Qt programs' icons, drawn at build time from Unifont by make_icon, like the Windows one.

# The sides every icon is drawn at, listed here alone: make_icon draws them and the Qt programs load
# them (platform/qt/program_icon.cpp) as kIconSides from generated/icon_sides.h in the build tree.
set(KARUNEL_ICON_SIDES 16 32 48 64 128 256)
list(JOIN KARUNEL_ICON_SIDES ", " icon_sides)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/icon_sides.h CONTENT [[#pragma once
// The sides, in pixels, every program icon is drawn at. Written by cmake/program_icons.cmake from
// KARUNEL_ICON_SIDES.
inline constexpr int kIconSides[] = {@icon_sides@};
]] @ONLY)

# karunel_program_icons(<name> <files variable> [make_icon options...])
# Draws <name>-<side>.png for each side into this folder's icons/ (the options choose the
# character and the name), and sets <files variable> to their paths.
function(karunel_program_icons name files_variable)
  set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
  list(TRANSFORM KARUNEL_ICON_SIDES REPLACE "(.+)" "${icon_dir}/${name}-\\1.png" OUTPUT_VARIABLE files)
  add_custom_command(OUTPUT ${files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND make_icon --hex ${KARUNEL_UNIFONT_HEX} --png-dir ${icon_dir} ${ARGN}
    DEPENDS make_icon ${KARUNEL_UNIFONT_HEX}
    COMMENT "Drawing the ${name} icons"
    VERBATIM)
  set(${files_variable} ${files} PARENT_SCOPE)
endfunction()
