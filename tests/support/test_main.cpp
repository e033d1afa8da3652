// The main of every test binary: tests run headless whichever way they are started
// (ctest, or the binary by hand), drawing offscreen and playing into a null device.
#include <cstdlib>
#include <dlfcn.h>  // Required for: dlopen() [keeping the GL driver loaded]

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The GL driver is unloaded when a test's window closes; what it keeps for the
    // life of the process would then be reported as leaks of an unnamed module.
    // Pinned, its allocations keep their library's name and the suppressions match.
    for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                            "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
