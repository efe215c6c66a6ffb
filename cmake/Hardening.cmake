# The Release build hardened as Debian hardens its packages: on Linux the
# flags that dpkg-buildflags gives with every hardening feature on (stack
# protector, fortified functions, format checks, read-only relocations bound
# at load), without its -g and -O2 (the build type's own stand); for Windows
# the two of them that mingw-w64 has, the stack protector and the fortified
# functions, each with its checks linked from GCC's libssp (the executable
# already has ASLR, high entropy and NX from the linker's defaults).
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    return()
endif()
if(WIN32)
    add_compile_options(-fstack-protector-strong -D_FORTIFY_SOURCE=2)
    add_link_options(-fstack-protector-strong)
elseif(UNIX AND NOT APPLE)
    find_program(CHARCOUNT_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all "DEB_CXXFLAGS_MAINT_STRIP=-g -O2"
                    ${CHARCOUNT_DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        if(kind STREQUAL LDFLAGS)
            add_link_options(${flags})
        else()
            add_compile_options(${flags})
        endif()
    endforeach()
endif()
