// The GL driver (Mesa) keeps allocations for the life of the process; under the leak checker
// they are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa\nleak:libGLX_mesa\nleak:libgallium\nleak:libLLVM\nleak:libglapi\n"
           "leak:swrast_dri\nleak:libdrm\n";
}
