// Mesa's driver keeps process-wide caches (shader compiler, llvmpipe threads) that it never
// frees; they are not ours to fix, so the leak checker is told to ignore them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa\nleak:swrast_dri\nleak:libLLVM\nleak:libgallium\nleak:libglapi\n"
         "leak:libEGL.so\nleak:libGLX_mesa\nleak:libdrm\n";
}
