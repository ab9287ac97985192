# What the Windows build needs that Debian ships only as source: libpng (built here from the
# Debian source package, against Debian's zlib for MinGW) and GoogleTest (/usr/src/googletest).
set(HOVERKIN_LIBPNG_SOURCE "" CACHE PATH "libpng source tree (scripts/libpng-source.sh fetches it)")
if(NOT EXISTS "${HOVERKIN_LIBPNG_SOURCE}/png.h")
  if(HOVERKIN_LIBPNG_SOURCE)
    set(given "'${HOVERKIN_LIBPNG_SOURCE}' holds no png.h")
  else()
    set(given "it is not set")
  endif()
  message(FATAL_ERROR
          "HOVERKIN_LIBPNG_SOURCE must name a libpng source tree, and ${given}. Debian ships no "
          "libpng for MinGW: scripts/libpng-source.sh FOLDER fetches Debian's source into FOLDER "
          "and prints the tree to pass as -DHOVERKIN_LIBPNG_SOURCE=...; scripts/build-win.sh "
          "does both and builds into build-win/.")
endif()
find_library(HOVERKIN_ZLIB NAMES libz.a REQUIRED)
find_path(HOVERKIN_ZLIB_INCLUDE zlib.h REQUIRED)
set(png_dir ${HOVERKIN_LIBPNG_SOURCE})
add_library(hoverkin_png STATIC
  ${png_dir}/png.c ${png_dir}/pngerror.c ${png_dir}/pngget.c ${png_dir}/pngmem.c
  ${png_dir}/pngpread.c ${png_dir}/pngread.c ${png_dir}/pngrio.c ${png_dir}/pngrtran.c
  ${png_dir}/pngrutil.c ${png_dir}/pngset.c ${png_dir}/pngtrans.c ${png_dir}/pngwio.c
  ${png_dir}/pngwrite.c ${png_dir}/pngwtran.c ${png_dir}/pngwutil.c)
set(png_conf ${CMAKE_BINARY_DIR}/libpng-config)
configure_file(${png_dir}/scripts/pnglibconf.h.prebuilt ${png_conf}/pnglibconf.h COPYONLY)
target_include_directories(hoverkin_png SYSTEM PUBLIC ${png_dir} ${png_conf} ${HOVERKIN_ZLIB_INCLUDE})
target_compile_definitions(hoverkin_png PRIVATE PNG_ARM_NEON_OPT=0 PNG_POWERPC_VSX_OPT=0)
target_link_libraries(hoverkin_png PUBLIC ${HOVERKIN_ZLIB})
add_library(PNG::PNG ALIAS hoverkin_png)

set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# Their own warnings never fail our build: only our code's do.
set_target_properties(hoverkin_png gtest gtest_main gmock gmock_main PROPERTIES
                      COMPILE_WARNING_AS_ERROR OFF)
