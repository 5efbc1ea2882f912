# Cross build for the phone's 32-bit ARM processor with Debian's
# arm-linux-gnueabihf toolchain (crossbuild-essential-armhf). The target's
# libraries are the :armhf development packages, installed beside the host's
# under /usr/lib/arm-linux-gnueabihf, so the compiler finds them without a
# separate sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# pkg-config must describe the ARM libraries, never the host's twins.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)

# ARM programs run on the host through the static user-mode emulator; CTest
# starts the test programs through it, which is all that test discovery needs.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static)
