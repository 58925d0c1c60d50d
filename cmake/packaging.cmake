# What `cmake --install` puts where, and the packages CPack makes from it: a .deb from the native
# build, a .zip from the Windows one. Included last, when every program's target exists.
include(GNUInstallDirs)

set(KARUNEL_FONT_DIR ${PROJECT_BINARY_DIR}/share/karunel)
set(KARUNEL_PACKAGE_SUMMARY "bitmap glyphs of dot-matrix fonts into firmware, byte for byte")

# The exporter's examples come from the list its --help shows, one entry a command.
file(STRINGS ${PROJECT_SOURCE_DIR}/karunel-export/export_examples.txt example_lines ENCODING UTF-8)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/karunel-export/export_examples.txt)
set(KARUNEL_EXPORT_EXAMPLES_ROFF "")
foreach(line IN LISTS example_lines)
  string(STRIP "${line}" text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  # A line that starts with a dot or a quote would be read as a request.
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  if(line MATCHES "^  karunel-export")
    string(APPEND KARUNEL_EXPORT_EXAMPLES_ROFF ".TP\n.B ${text}\n")
  elseif(NOT text STREQUAL "")
    string(APPEND KARUNEL_EXPORT_EXAMPLES_ROFF "${text}\n")
  endif()
endforeach()
string(STRIP "${KARUNEL_EXPORT_EXAMPLES_ROFF}" KARUNEL_EXPORT_EXAMPLES_ROFF)

# karunel_manual_page(PAGE OUT_VAR): the roff source of a program's manual page, configured into the
# build tree when it has build-time parts (PAGE.1.in).
function(karunel_manual_page page out_var)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1)
  if(EXISTS ${source}.in)
    set(source ${PROJECT_BINARY_DIR}/man/${page}.1)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in ${source} @ONLY)
  endif()
  set(${out_var} ${source} PARENT_SCOPE)
endfunction()

if(WIN32)
  # An unzipped folder: the programs, their fonts beside them, a README, and each program's manual
  # page as text. The texts are as Notepad reads them (cmake/windows_text.cmake).
  set(windows_programs karunel karunel-export karunel-fonts karunel-edit)
  set(windows_texts)
  find_program(KARUNEL_GROFF groff REQUIRED)
  foreach(program ${windows_programs})
    if(NOT TARGET ${program})
      continue()
    endif()
    install(TARGETS ${program} RUNTIME DESTINATION .)
    karunel_manual_page(${program} source)
    set(text ${PROJECT_BINARY_DIR}/manual/${program}.txt)
    # groff -P-cbou: plain text, no overstrikes or escape sequences for bold and underline.
    add_custom_command(OUTPUT ${text}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/manual
      COMMAND ${KARUNEL_GROFF} -man -Tutf8 -P-cbou ${source} > ${text}.utf8
      COMMAND ${CMAKE_COMMAND} -DIN=${text}.utf8 -DOUT=${text} -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
      DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
      VERBATIM)
    install(FILES ${text} DESTINATION manual)
    list(APPEND windows_texts ${text})
  endforeach()
  set(readme ${PROJECT_BINARY_DIR}/README.txt)
  add_custom_command(OUTPUT ${readme}
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/docs/windows/README.txt -DOUT=${readme}
            -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/windows/README.txt ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
    VERBATIM)
  add_custom_target(karunel_windows_texts ALL DEPENDS ${windows_texts} ${readme})
  install(FILES ${KARUNEL_FONT_DIR}/Asc16 ${KARUNEL_FONT_DIR}/chs16 ${readme} DESTINATION .)
  # The flash image's C header, for the firmware that reads what karunel-export --lookup -f bin writes.
  install(FILES ${PROJECT_SOURCE_DIR}/export/karunel_font_image.h DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME karunel-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  foreach(program karunel karunel-edit karunel-export karunel-fonts)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()
  install(FILES ${KARUNEL_FONT_DIR}/Asc16 ${KARUNEL_FONT_DIR}/chs16 DESTINATION ${CMAKE_INSTALL_DATADIR}/karunel)
  # The flash image's C header, for the firmware that reads what karunel-export --lookup -f bin writes.
  install(FILES ${PROJECT_SOURCE_DIR}/export/karunel_font_image.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/karunel)

  # Manual pages, compressed as Debian wants them (no time stamp, so the package is reproducible).
  find_program(KARUNEL_GZIP gzip REQUIRED)
  set(man_pages)
  foreach(page karunel karunel-edit karunel-export karunel-fonts)
    karunel_manual_page(${page} source)
    set(packed ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${KARUNEL_GZIP} -9nc ${source} > ${packed}
      DEPENDS ${source}
      VERBATIM)
    list(APPEND man_pages ${packed})
  endforeach()
  add_custom_target(karunel_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  # Each Qt program's desktop entry and icons (drawn in its build folder).
  foreach(program_and_folder karunel:karunel/qt karunel-edit:karunel-edit/qt)
    string(REPLACE ":" ";" program_and_folder ${program_and_folder})
    list(GET program_and_folder 0 program)
    list(GET program_and_folder 1 folder)
    if(TARGET ${program})
      install(FILES ${PROJECT_SOURCE_DIR}/resources/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
      foreach(side ${KARUNEL_ICON_SIDES})
        install(FILES ${PROJECT_BINARY_DIR}/${folder}/icons/${program}-${side}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps RENAME ${program}.png)
      endforeach()
    endif()
  endforeach()

  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/karunel)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/debian/copyright DESTINATION ${doc_dir})
  set(changelog ${PROJECT_BINARY_DIR}/debian/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/debian
    COMMAND ${KARUNEL_GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/debian/changelog > ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/debian/changelog
    VERBATIM)
  add_custom_target(karunel_changelog ALL DEPENDS ${changelog})
  install(FILES ${changelog} DESTINATION ${doc_dir})

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Karunel developers <karunel@example.org>")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://karunel.example.org/")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The window's Chinese labels need a CJK font; fontconfig finds this one.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-zenhei")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${KARUNEL_PACKAGE_SUMMARY}")
  # CPack puts the summary on the Description line itself; this is the text below it.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Karunel makes bare dot-matrix fonts (12 to 48 dots, by row or by
column, GB2312 and single-byte) from the fonts you have, shows and edits
their glyphs dot by dot, and exports them as assembler DB lines, C
arrays, GNU as or raw bytes, or as lookup tables and a flash image, for
people who put bitmap glyphs into firmware and assembler programs.
.
The package holds the window (karunel), the glyph editor for fonts of
every size (karunel-edit), the command-line exporter to
CHR.ASM, C, GNU as or raw bytes in any bit layout (karunel-export),
the font builder that makes fonts of every classic size from PCF, BDF, TrueType
and OpenType fonts and draws font sheets (karunel-fonts), and default
fonts made from GNU Unifont.")
endif()

set(CPACK_PACKAGE_NAME karunel)
set(CPACK_PACKAGE_VENDOR "Karunel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "karunel@example.org")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
include(CPack)
