# The Qt programs' icons, drawn at build time from Unifont by make_icon, like the Windows one.

# The sides every icon is drawn at: make_icon's own list (kPngSides in tools/make_icon.cpp).
set(KARUNEL_ICON_SIDES 16 32 48 64 128 256)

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
