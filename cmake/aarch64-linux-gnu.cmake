# Cross-builds for arm64 Linux on a Debian host with the multiarch :arm64 libraries installed
# (scripts/arm64.sh installs them). Programs and tests run through qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# Plain qemu-aarch64: the multiarch C library under /usr/lib/aarch64-linux-gnu is the one the
# programs link; pointing qemu at /usr/aarch64-linux-gnu (-L) mixes two C libraries and hangs
# the first thread.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# Multiarch: arm64 libraries and headers live under /usr, beside the host's. Only the
# architecture's own library folder may satisfy a library search.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
