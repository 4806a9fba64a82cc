# JUCE's VST 3 client (juce_audio_plugin_client_VST3) is compiled from a copy in the build
# folder with the patches in cmake/patches applied (each file says why). Debian's module under
# /usr/share/juce stays untouched and nothing of JUCE is kept in the repository: the copy is
# made again whenever a patch changes.

find_program(ORVANEL_PATCH_PROGRAM patch REQUIRED)

set(orvanel_vst3_patches
    "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vst3-private-data-size.patch"
    "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vst3-tail-change.patch")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${orvanel_vst3_patches})

get_target_property(orvanel_vst3_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
set(orvanel_vst3_original "${orvanel_vst3_sources}")
list(FILTER orvanel_vst3_original INCLUDE REGEX "/juce_audio_plugin_client/juce_audio_plugin_client_VST3\\.cpp$")
list(LENGTH orvanel_vst3_original orvanel_vst3_count)
if(NOT orvanel_vst3_count EQUAL 1)
    message(FATAL_ERROR "JUCE's VST 3 client source not found among: ${orvanel_vst3_sources}")
endif()
get_filename_component(orvanel_client_dir "${orvanel_vst3_original}" DIRECTORY)

set(orvanel_patched_dir "${CMAKE_BINARY_DIR}/patched-juce/juce_audio_plugin_client")
set(orvanel_patch_key "")
foreach(patch_file IN LISTS orvanel_vst3_patches)
    file(SHA256 "${patch_file}" patch_hash)
    string(APPEND orvanel_patch_key "${patch_hash}")
endforeach()
string(SHA256 orvanel_patch_key "${orvanel_patch_key}${orvanel_client_dir}linked-utility")
set(orvanel_patch_stamp "${orvanel_patched_dir}/.applied-${orvanel_patch_key}")

if(NOT EXISTS "${orvanel_patch_stamp}")
    file(REMOVE_RECURSE "${orvanel_patched_dir}")
    # The client's .cpp includes its VST3 and utility folders by relative path. The utility
    # folder, unpatched, is a link to the original: its headers are also reached through the
    # module's own path, and clang would take a copy for a second header of the same name.
    file(COPY "${orvanel_client_dir}/juce_audio_plugin_client_VST3.cpp" "${orvanel_client_dir}/VST3"
         DESTINATION "${orvanel_patched_dir}")
    file(CREATE_LINK "${orvanel_client_dir}/utility" "${orvanel_patched_dir}/utility" SYMBOLIC)
    foreach(patch_file IN LISTS orvanel_vst3_patches)
        execute_process(
            COMMAND "${ORVANEL_PATCH_PROGRAM}" --binary --forward --batch -p1 -d "${orvanel_patched_dir}" -i "${patch_file}"
            RESULT_VARIABLE patch_result OUTPUT_VARIABLE patch_output ERROR_VARIABLE patch_output)
        if(NOT patch_result EQUAL 0)
            message(FATAL_ERROR "Could not apply ${patch_file} to JUCE's VST 3 client in ${orvanel_client_dir}:\n${patch_output}")
        endif()
    endforeach()
    file(TOUCH "${orvanel_patch_stamp}")
endif()

list(TRANSFORM orvanel_vst3_sources REPLACE "^${orvanel_vst3_original}$" "${orvanel_patched_dir}/juce_audio_plugin_client_VST3.cpp")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${orvanel_vst3_sources}")
