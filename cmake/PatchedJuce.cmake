# A few of JUCE's sources are compiled from a copy in the build folder with the patches in
# cmake/patches applied (each file says why). Debian's modules under /usr/share/juce stay
# untouched and nothing of JUCE is kept in the repository: the copy is made again whenever a
# patch changes.
#
# The copy of a module is a mirror of links to the original files; only the files a patch
# touches, and the module source that is compiled, are real copies. A module source includes
# its folders by relative path, so it finds the patched copies; every other header stays the
# original file (through a link), which matters because the same headers are also reached
# through the module's own path, and a copy would be taken for a second header of the same name.

find_program(ORVANEL_PATCH_PROGRAM patch REQUIRED)

# Replaces the link at `path` (a file or folder inside the mirror) by a real copy: a folder
# becomes a folder of links to its entries.
function(_orvanel_unlink_mirror_entry path original)
    if(NOT IS_SYMLINK "${path}")
        return()
    endif()
    file(REMOVE "${path}")
    if(IS_DIRECTORY "${original}")
        file(MAKE_DIRECTORY "${path}")
        file(GLOB entries RELATIVE "${original}" "${original}/*")
        foreach(entry IN LISTS entries)
            file(CREATE_LINK "${original}/${entry}" "${path}/${entry}" SYMBOLIC)
        endforeach()
    else()
        file(COPY_FILE "${original}" "${path}")
    endif()
endfunction()

# Sets <out_var> to the stamp key of a patched copy: what it is made from (<origin>, a list)
# and the content of each patch, so the copy is made again when either changes.
function(_orvanel_patch_key out_var origin)
    set(key "${origin}")
    foreach(patch_file IN LISTS ARGN)
        file(SHA256 "${patch_file}" patch_hash)
        list(APPEND key "${patch_hash}")
    endforeach()
    string(SHA256 key "${key}")
    set(${out_var} "${key}" PARENT_SCOPE)
endfunction()

# Applies the patches, in order, to the copy in <dir> (-p1); a patch that does not apply stops
# the configuration.
function(_orvanel_apply_patches dir module_name module_dir)
    foreach(patch_file IN LISTS ARGN)
        execute_process(
            COMMAND "${ORVANEL_PATCH_PROGRAM}" --binary --forward --batch -p1 -d "${dir}" -i "${patch_file}"
            RESULT_VARIABLE patch_result OUTPUT_VARIABLE patch_output ERROR_VARIABLE patch_output)
        if(NOT patch_result EQUAL 0)
            message(FATAL_ERROR "Could not apply ${patch_file} to JUCE's ${module_name} in ${module_dir}:\n${patch_output}")
        endif()
    endforeach()
endfunction()

# orvanel_use_patched_juce_source(<JUCE target> <module source file name> <patch files...>)
# Compiles the module source of the target (for example juce_core.cpp of juce_core) from a
# mirror of its module in <build>/patched-juce/<module> with the patches applied, in order.
# Patch paths are relative to the module folder (-p1, "a/native/...").
function(orvanel_use_patched_juce_source juce_target source_name)
    set(patches ${ARGN})
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

    get_target_property(sources ${juce_target} INTERFACE_SOURCES)
    set(original_source "${sources}")
    list(FILTER original_source INCLUDE REGEX "/${source_name}$")
    list(LENGTH original_source count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "${source_name} not found among the sources of ${juce_target}: ${sources}")
    endif()
    get_filename_component(module_dir "${original_source}" DIRECTORY)
    get_filename_component(module_name "${module_dir}" NAME)

    set(mirror "${CMAKE_BINARY_DIR}/patched-juce/${module_name}")
    _orvanel_patch_key(key "mirror-of-links;${module_dir};${source_name}" ${patches})
    set(stamp "${mirror}/.applied-${key}")

    if(NOT EXISTS "${stamp}")
        file(REMOVE_RECURSE "${mirror}")
        file(MAKE_DIRECTORY "${mirror}")
        file(GLOB entries RELATIVE "${module_dir}" "${module_dir}/*")
        foreach(entry IN LISTS entries)
            file(CREATE_LINK "${module_dir}/${entry}" "${mirror}/${entry}" SYMBOLIC)
        endforeach()

        # The files the patches name ("+++ b/<path>"), and every folder on their way, become real.
        set(copies "${source_name}")
        foreach(patch_file IN LISTS patches)
            file(STRINGS "${patch_file}" targets REGEX "^\\+\\+\\+ b/")
            list(TRANSFORM targets REPLACE "^\\+\\+\\+ b/([^\t]*).*$" "\\1")
            list(APPEND copies ${targets})
        endforeach()
        list(REMOVE_DUPLICATES copies)
        foreach(copy IN LISTS copies)
            set(partial "")
            string(REPLACE "/" ";" parts "${copy}")
            foreach(part IN LISTS parts)
                string(APPEND partial "${part}")
                _orvanel_unlink_mirror_entry("${mirror}/${partial}" "${module_dir}/${partial}")
                string(APPEND partial "/")
            endforeach()
        endforeach()

        _orvanel_apply_patches("${mirror}" "${module_name}" "${module_dir}" ${patches})
        file(TOUCH "${stamp}")
    endif()

    list(TRANSFORM sources REPLACE "^${original_source}$" "${mirror}/${source_name}")
    set_property(TARGET ${juce_target} PROPERTY INTERFACE_SOURCES "${sources}")
    # JUCE's sources keep their own flags and stay out of our unity batches, copies included.
    set_property(GLOBAL APPEND PROPERTY ORVANEL_PATCHED_JUCE_SOURCES "${mirror}/${source_name}")
endfunction()

# orvanel_use_patched_juce_header(<target> <JUCE target> <header> <patch files...>)
# Gives the sources of <target> a patched copy of one header of the module of <JUCE target> (its
# path in the module, for example format_types/juce_VST3Common.h), in
# <build>/patched-juce-headers/<module>/<header>, searched ahead of Debian's modules. It is meant
# for a header that the target's sources include only by its module path (<module>/<header>) and
# that no other source of the program includes: everything else of the module stays the original.
function(orvanel_use_patched_juce_header target juce_target header)
    set(patches ${ARGN})
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

    get_target_property(sources ${juce_target} INTERFACE_SOURCES)
    list(GET sources 0 module_source)
    get_filename_component(module_dir "${module_source}" DIRECTORY)
    get_filename_component(module_name "${module_dir}" NAME)
    if(NOT EXISTS "${module_dir}/${header}")
        message(FATAL_ERROR "${header} not found in JUCE's ${module_name} in ${module_dir}")
    endif()

    set(overlay "${CMAKE_BINARY_DIR}/patched-juce-headers")
    set(copy_dir "${overlay}/${module_name}")
    _orvanel_patch_key(key "header;${module_dir};${header}" ${patches})
    string(MAKE_C_IDENTIFIER "${header}" header_id)
    set(stamp "${copy_dir}/.applied-${header_id}-${key}")

    if(NOT EXISTS "${stamp}")
        file(GLOB old_stamps "${copy_dir}/.applied-${header_id}-*")
        if(old_stamps)
            file(REMOVE ${old_stamps})
        endif()
        file(REMOVE "${copy_dir}/${header}")
        get_filename_component(header_dir "${copy_dir}/${header}" DIRECTORY)
        file(MAKE_DIRECTORY "${header_dir}")
        file(COPY_FILE "${module_dir}/${header}" "${copy_dir}/${header}")
        _orvanel_apply_patches("${copy_dir}" "${module_name}" "${module_dir}" ${patches})
        file(TOUCH "${stamp}")
    endif()

    target_include_directories(${target} BEFORE PRIVATE "${overlay}")
endfunction()

set(orvanel_juce_patches "${CMAKE_CURRENT_LIST_DIR}/patches")

# The VST 3 client: a damaged state's private-data size, tail changes announced to the host, and
# blocks longer than the prepared size (or sent before any preparation).
orvanel_use_patched_juce_source(juce_audio_plugin_client_VST3 juce_audio_plugin_client_VST3.cpp
    "${orvanel_juce_patches}/juce-vst3-private-data-size.patch"
    "${orvanel_juce_patches}/juce-vst3-tail-change.patch"
    "${orvanel_juce_patches}/juce-vst3-oversize-blocks.patch")
# The client's channel mapping, which copied a std::vector for every block.
orvanel_use_patched_juce_header(orvanel_VST3 juce_audio_processors format_types/juce_VST3Common.h
    "${orvanel_juce_patches}/juce-vst3-common-bus-mapping-by-reference.patch")

# juce_core: child processes started without forking the host.
orvanel_use_patched_juce_source(juce_core juce_core.cpp
    "${orvanel_juce_patches}/juce-core-posix-spawn.patch")

# juce_gui_basics: no programs started to ask the desktop for a theme or scale a plug-in ignores.
orvanel_use_patched_juce_source(juce_gui_basics juce_gui_basics.cpp
    "${orvanel_juce_patches}/juce-gui-basics-no-desktop-queries-in-plugins.patch")
