# The layers of the product's folders, checked from their #include lines (cmake -P):
#
#   parameters <- engine <- core <- editor, and parameters <- ui <- editor
#
# A folder may include itself and the folders below it, nothing above or beside: parameters
# includes nothing of ours but itself, engine only parameters, core the engine and parameters,
# ui only parameters (never core or editor), and editor any of them. Only includes that name
# one of these folders are checked (JUCE's, the standard library's and BinaryData.h are not
# ours to order).
#
#   cmake -DSOURCE_DIR=<repository root> -P tests/layering/LayeringTest.cmake

cmake_minimum_required(VERSION 3.22)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "Pass -DSOURCE_DIR=<repository root>")
endif()

set(layer_folders parameters engine core ui editor)
set(allowed_parameters parameters)
set(allowed_engine parameters engine)
set(allowed_core parameters engine core)
set(allowed_ui parameters ui)
set(allowed_editor parameters engine core ui editor)

# Files that still reach above their layer, each with the include it may keep. Every entry is
# a debt: remove it once the file no longer needs it.
set(known_exceptions)

set(violations)
set(checked 0)
foreach(folder ${layer_folders})
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
         ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(source ${sources})
        math(EXPR checked "${checked} + 1")
        file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
        foreach(line ${lines})
            string(REGEX MATCH "[\"<]([^\">]+)[\">]" _ "${line}")
            set(included "${CMAKE_MATCH_1}")
            string(REGEX MATCH "^([A-Za-z_]+)/" _ "${included}")
            set(target_folder "${CMAKE_MATCH_1}")
            if(NOT target_folder IN_LIST layer_folders)
                continue()
            endif()
            if(target_folder IN_LIST allowed_${folder})
                continue()
            endif()
            if("${source}:${included}" IN_LIST known_exceptions)
                continue()
            endif()
            string(JOIN ", " allowed ${allowed_${folder}})
            list(APPEND violations "  ${source} includes ${included} (${folder}/ may include ${allowed})")
        endforeach()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "No sources found under ${SOURCE_DIR}")
endif()

if(violations)
    list(LENGTH violations count)
    string(REPLACE ";" "\n" text "${violations}")
    message(FATAL_ERROR "${count} include(s) reach above their layer:\n${text}")
endif()

message(STATUS "Layers hold: ${checked} files checked")
