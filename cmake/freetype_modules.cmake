# Run inside FreeType's own build (CMAKE_PROJECT_INCLUDE, from cmake/mingw_libraries.cmake): puts
# cmake/freetype/ first on the include path, so <freetype/config/ftmodule.h> is our short module
# list (the include-path override FreeType's docs/CUSTOMIZE describes). The modules left out are
# never referenced, so their objects stay out of the programs.
include_directories(BEFORE ${CMAKE_CURRENT_LIST_DIR}/freetype)
