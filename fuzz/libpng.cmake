# libpng compiled from source with the fuzz build's instrumentation, as the target PNG::PNG that
# the core links: coverage then guides the fuzzers through libpng's code too, and the sanitizers
# check it. HOVERKIN_LIBPNG_SOURCE is the unpacked source (scripts/libpng-source.sh fetches it).
set(HOVERKIN_LIBPNG_SOURCE "" CACHE PATH "libpng source folder for the fuzz build")
if(NOT EXISTS "${HOVERKIN_LIBPNG_SOURCE}/png.h")
  message(FATAL_ERROR "HOVERKIN_FUZZ needs -DHOVERKIN_LIBPNG_SOURCE=<libpng source folder> "
                      "(scripts/libpng-source.sh <folder> fetches it and prints where)")
endif()
find_package(ZLIB REQUIRED)
set(src ${HOVERKIN_LIBPNG_SOURCE})
add_library(hoverkin_libpng STATIC
  ${src}/png.c ${src}/pngerror.c ${src}/pngget.c ${src}/pngmem.c ${src}/pngpread.c
  ${src}/pngread.c ${src}/pngrio.c ${src}/pngrtran.c ${src}/pngrutil.c ${src}/pngset.c
  ${src}/pngtrans.c ${src}/pngwio.c ${src}/pngwrite.c ${src}/pngwtran.c ${src}/pngwutil.c)
# The configuration libpng ships for builds without its own scripts.
configure_file(${src}/scripts/pnglibconf.h.prebuilt ${CMAKE_BINARY_DIR}/libpng/pnglibconf.h COPYONLY)
target_include_directories(hoverkin_libpng SYSTEM PUBLIC ${src} ${CMAKE_BINARY_DIR}/libpng)
# Plain C filters everywhere: no processor-specific code paths to leave uninstrumented.
target_compile_definitions(hoverkin_libpng PRIVATE PNG_ARM_NEON_OPT=0 PNG_MIPS_MSA_OPT=0
                                                   PNG_POWERPC_VSX_OPT=0)
target_link_libraries(hoverkin_libpng PUBLIC ZLIB::ZLIB m)
# Not our code: its warnings are not ours to fix, even where our scripts make warnings errors.
set_target_properties(hoverkin_libpng PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
add_library(PNG::PNG ALIAS hoverkin_libpng)
unset(src)
