# Shared settings of the build scripts (sourced, not run).
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${ORVANEL_JOBS:-$(nproc)}"

# Object files are shared between checkouts: paths under the work folder are hashed relative.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$repo_root")}"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
