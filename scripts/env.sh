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
