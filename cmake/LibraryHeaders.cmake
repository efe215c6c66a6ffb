# A library's dependants include its headers as "<its folder>/<header>", and
# only its own: each library exports a folder of the build that holds its
# folder's name with one small header per header of its own, each including
# the real one. Plain files, unlike links, build the same on every system.
# A header added or removed changes the set at the next build.
function(charcount_library_headers target)
    get_filename_component(name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(root ${CMAKE_BINARY_DIR}/library_headers/${name})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    file(GLOB_RECURSE stale RELATIVE ${root}/${name} ${root}/${name}/*.h)
    list(REMOVE_ITEM stale ${headers})
    foreach(header IN LISTS stale)
        file(REMOVE ${root}/${name}/${header})
    endforeach()
    foreach(header IN LISTS headers)
        file(CONFIGURE OUTPUT ${root}/${name}/${header}
             CONTENT "#include \"${CMAKE_CURRENT_SOURCE_DIR}/${header}\"\n" @ONLY)
    endforeach()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()
