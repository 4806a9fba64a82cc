# Fails when a module imports fork (cmake -P, Linux):
#
#   cmake -DNM=<nm> -DMODULE=<shared object> -P tests/host/ImportsNoFork.cmake
#
# Inside a DAW a fork copies the host's page tables and leaves its audio thread copy-on-write
# faults; every child the plug-in or its JUCE starts goes through posix_spawn instead (core/Platform,
# cmake/patches/juce-core-posix-spawn.patch). A module that imports none of glibc's fork entry
# points cannot fork, whatever path its code takes.

cmake_minimum_required(VERSION 3.22)

if(NOT NM OR NOT MODULE)
    message(FATAL_ERROR "Pass -DNM=<nm> -DMODULE=<shared object>")
endif()

execute_process(COMMAND "${NM}" -D --undefined-only "${MODULE}"
                OUTPUT_VARIABLE imports ERROR_VARIABLE nm_error RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0 OR imports STREQUAL "")
    message(FATAL_ERROR "Could not read the imports of ${MODULE}: ${nm_error}")
endif()

string(REGEX MATCHALL "[ \t]U (fork|__fork|__libc_fork|_Fork)(@[^\n]*)?\n" forks "${imports}")
if(forks)
    string(STRIP "${forks}" forks)
    message(FATAL_ERROR "${MODULE} imports fork:\n${forks}")
endif()

message(STATUS "${MODULE} imports no fork")
