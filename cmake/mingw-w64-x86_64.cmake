# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix thread model).
#
# The posix variant is required: the win32 variant of GCC 12 has no std::mutex, which juce_core
# needs. The runtime (libstdc++, libgcc, winpthread) is linked statically so the plug-in and the
# test executables import only Windows system DLLs.
#
# Optional: ORVANEL_MINGW_PREFIX, a folder holding extra static libraries cross-built for the
# target (libpng, libjpeg; see scripts/build-windows). It is searched like the MinGW sysroot.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(ORVANEL_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER   ${ORVANEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${ORVANEL_MINGW_TRIPLE}-windres)

# The gcc- wrappers understand LTO objects; plain ar/ranlib would work as well otherwise.
find_program(CMAKE_AR     ${ORVANEL_MINGW_TRIPLE}-gcc-ar-posix     REQUIRED)
find_program(CMAKE_RANLIB ${ORVANEL_MINGW_TRIPLE}-gcc-ranlib-posix REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVANEL_MINGW_TRIPLE})

# try_compile projects re-read this file; hand them the extra prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVANEL_MINGW_PREFIX)

if(ORVANEL_MINGW_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH "${ORVANEL_MINGW_PREFIX}")
endif()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# JUCE's CMake support (and its juceaide tool) is a build-machine package. For a Windows target
# CMake does not search the multiarch folder it lives in, so point at it here.
if(NOT JUCE_DIR)
    file(GLOB ORVANEL_JUCE_CONFIG_DIRS LIST_DIRECTORIES true "/usr/lib/*/cmake/JUCE-*")
    if(ORVANEL_JUCE_CONFIG_DIRS)
        list(GET ORVANEL_JUCE_CONFIG_DIRS 0 ORVANEL_JUCE_CONFIG_DIR)
        set(JUCE_DIR "${ORVANEL_JUCE_CONFIG_DIR}" CACHE PATH "JUCE CMake config folder")
    endif()
endif()

