# Shared settings of the build scripts (sourced, not run).
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${ORVANEL_JOBS:-$(nproc)}"

# Object files are shared between checkouts: paths under the work folder are hashed relative.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$repo_root")}"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
# Configures build folder $2 from source folder $1 (further arguments go to CMake). A new folder
# gets Ninja, which keeps every core busy across targets; an existing one keeps the generator it
# was made with, and CMAKE_GENERATOR in the environment wins over both.
cmake_configure() {
    local source_dir=$1 build_dir=$2 generator=()
    shift 2
    if [[ -z ${CMAKE_GENERATOR:-} && ! -f $build_dir/CMakeCache.txt ]] && command -v ninja > /dev/null; then
        generator=(-G Ninja)
    fi
    cmake -S "$source_dir" -B "$build_dir" "${generator[@]}" "$@"
}

# Lightly optimised with line tables for readable reports, and with assertions on: JUCE's CMake
# defines NDEBUG for every configuration but Debug, so it is undefined again after it (the flags
# come after the definitions); CMakeLists.txt turns on JUCE_DEBUG for these builds.
sanitizer_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
                 "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -UNDEBUG -U_NDEBUG"
                 "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -UNDEBUG -U_NDEBUG")
asan_build_dir=$repo_root/build-asan
# The AddressSanitizer and UndefinedBehaviorSanitizer tree serves the test programs
# (scripts/test --sanitize) and the libFuzzer targets (scripts/fuzz) alike, so it is built with
# clang, which libFuzzer needs. A folder configured earlier with another compiler starts afresh.
configure_asan_tree() {
    local cache=$asan_build_dir/CMakeCache.txt
    if [[ -f $cache ]] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++-14$' "$cache"; then
        rm -rf "$asan_build_dir"
    fi
    cmake_configure "$repo_root" "$asan_build_dir" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DORVANEL_SANITIZE=ON -DORVANEL_FUZZ=ON "${sanitizer_flags[@]}"
}
