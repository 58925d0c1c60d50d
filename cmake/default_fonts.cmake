# The default fonts, Asc16 and chs16, made at build time from GNU Unifont by make_default_fonts:
# the steps of `karunel-fonts build` on Unifont's .hex. A native build compiles the generator as a
# target; a Windows build compiles it for the build machine from the same sources.

# What builds a font from Unifont's .hex and writes it, with neither FreeType nor libpng.
set(KARUNEL_FONT_MAKING_SOURCES
  ${PROJECT_SOURCE_DIR}/karunel-fonts/built_fonts.cpp
  ${PROJECT_SOURCE_DIR}/karunel-fonts/font_build.cpp)
# ... and what they take from the glyph sources (besides glyphs/font_builder.cpp).
set(KARUNEL_GLYPH_PLACEMENT_SOURCES
  ${PROJECT_SOURCE_DIR}/glyphs/baseline_choice.cpp
  ${PROJECT_SOURCE_DIR}/glyphs/cell_placement.cpp
  ${PROJECT_SOURCE_DIR}/glyphs/hex_source.cpp
  ${PROJECT_SOURCE_DIR}/glyphs/source_codes.cpp)

# karunel_add_default_fonts(<generator command> <what it depends on>...)
# Makes ${PROJECT_BINARY_DIR}/share/karunel/{Asc16,chs16} from KARUNEL_UNIFONT_HEX, as the target
# karunel_default_fonts. The programs look in <bin>/../share/karunel, so the build tree's programs
# find them as installed ones find the installed fonts.
function(karunel_add_default_fonts generator)
  set(font_dir ${PROJECT_BINARY_DIR}/share/karunel)
  add_custom_command(OUTPUT ${font_dir}/Asc16 ${font_dir}/chs16
    COMMAND ${generator} --hex ${KARUNEL_UNIFONT_HEX} --out ${font_dir}
    DEPENDS ${ARGN} ${KARUNEL_UNIFONT_HEX}
    COMMENT "Making the default fonts from GNU Unifont"
    VERBATIM)
  add_custom_target(karunel_default_fonts ALL DEPENDS ${font_dir}/Asc16 ${font_dir}/chs16)
endfunction()
