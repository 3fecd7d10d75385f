# Installs the Debian packages named as arguments, those that are missing only.
# Sourced by the other scripts; needs root (or sudo) when something is missing.
ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the program needs, and the font its window uses.
BUILD_PACKAGES=(cmake make g++ googletest libgtest-dev qt6-base-dev qt6-base-dev-tools libgl-dev fonts-liberation)

# What cross-compiling the Windows program and its zip needs.
WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools zip)

# Configures and builds into the folder given, with extra CMake arguments after it.
build_tree() {
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j"${SC_JOBS:-$(nproc)}"
}
