# FreeType and libpng for the Windows build, static, compiled at configure time from Debian's
# sources (tools/scripts/fetch-mingw-sources.sh fetches them into build/deps-src once) into a
# prefix in the build tree, with zlib from libz-mingw-w64-dev. The programs then need no DLL beyond
# the system's own. Afterwards find_package(freetype CONFIG) and find_package(PNG) find them.

set(KARUNEL_DEPS_SOURCE_CACHE ${PROJECT_SOURCE_DIR}/build/deps-src CACHE PATH
    "Where the Windows build keeps the Debian sources of FreeType and libpng")
set(KARUNEL_DEPS_PREFIX ${PROJECT_BINARY_DIR}/deps)

# karunel_build_dependency(NAME SOURCE_DIR CMAKE_ARGS...): configures, builds and installs one
# library into KARUNEL_DEPS_PREFIX, unless the same sources are installed there already with the
# same arguments.
function(karunel_build_dependency name source_dir)
  set(stamp ${KARUNEL_DEPS_PREFIX}/${name}.installed)
  set(installed_as "${source_dir} ${ARGN}")
  if(EXISTS ${stamp})
    file(READ ${stamp} installed_from)
    if(installed_from STREQUAL installed_as)
      return()
    endif()
  endif()
  message(STATUS "Building ${name} for Windows from ${source_dir}")
  set(build_dir ${PROJECT_BINARY_DIR}/deps-build/${name})
  file(REMOVE_RECURSE ${build_dir})
  file(MAKE_DIRECTORY ${build_dir})
  # The host's pkg-config would hand its own .pc files to the cross build.
  set(ENV{PKG_CONFIG_LIBDIR} ${KARUNEL_DEPS_PREFIX}/lib/pkgconfig)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${source_dir} -B ${build_dir} -G ${CMAKE_GENERATOR}
            --toolchain ${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=MinSizeRel
            -DCMAKE_INSTALL_PREFIX=${KARUNEL_DEPS_PREFIX} -DCMAKE_PREFIX_PATH=${KARUNEL_DEPS_PREFIX}
            -DCMAKE_C_FLAGS=-ffunction-sections\ -fdata-sections -DZLIB_USE_STATIC_LIBS=ON ${ARGN}
    OUTPUT_FILE ${build_dir}.log ERROR_FILE ${build_dir}.log RESULT_VARIABLE configured)
  if(configured EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build_dir} --target install -j 2
      OUTPUT_FILE ${build_dir}-build.log ERROR_FILE ${build_dir}-build.log RESULT_VARIABLE built)
  endif()
  if(NOT configured EQUAL 0 OR NOT built EQUAL 0)
    message(FATAL_ERROR "Building ${name} for Windows failed; see ${build_dir}.log and ${build_dir}-build.log")
  endif()
  file(WRITE ${stamp} "${installed_as}")
endfunction()

execute_process(
  COMMAND sh ${PROJECT_SOURCE_DIR}/tools/scripts/fetch-mingw-sources.sh ${KARUNEL_DEPS_SOURCE_CACHE}
  OUTPUT_VARIABLE fetched ERROR_VARIABLE fetch_log RESULT_VARIABLE fetch_status)
if(NOT fetch_status EQUAL 0)
  message(FATAL_ERROR "Fetching FreeType's and libpng's sources failed:\n${fetch_log}")
endif()
string(REGEX MATCH "freetype ([^\n]*)" _ "${fetched}")
set(freetype_source ${CMAKE_MATCH_1})
string(REGEX MATCH "libpng ([^\n]*)" _ "${fetched}")
set(libpng_source ${CMAKE_MATCH_1})
string(REGEX MATCHALL "fetch-mingw-sources: [^\n]*" used "${fetch_log}")
foreach(line IN LISTS used)
  message(STATUS "${line}")
endforeach()

karunel_build_dependency(libpng ${libpng_source}
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON)
# FreeType with only the modules the programs use (cmake/freetype/freetype/config/ftmodule.h); the
# list's hash is in the arguments, so a changed list builds FreeType again.
set(freetype_modules ${PROJECT_SOURCE_DIR}/cmake/freetype/freetype/config/ftmodule.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${freetype_modules})
file(SHA256 ${freetype_modules} freetype_modules_hash)
karunel_build_dependency(freetype ${freetype_source}
  -DCMAKE_PROJECT_INCLUDE=${PROJECT_SOURCE_DIR}/cmake/freetype_modules.cmake
  -DKARUNEL_FREETYPE_MODULES_SHA256=${freetype_modules_hash}
  -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON)

list(PREPEND CMAKE_FIND_ROOT_PATH ${KARUNEL_DEPS_PREFIX})
list(PREPEND CMAKE_PREFIX_PATH ${KARUNEL_DEPS_PREFIX})
set(ZLIB_USE_STATIC_LIBS ON)
set(ENV{PKG_CONFIG_LIBDIR} ${KARUNEL_DEPS_PREFIX}/lib/pkgconfig)
