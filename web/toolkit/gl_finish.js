// Linked into the web build only (--js-library). WebGL's finish() may
// return before the drawing is done, where glFinish on the desktop waits
// for it; reading back one pixel makes it wait, so that a frame timed to
// glFinish is timed to the end of its drawing in the browser too.
mergeInto(LibraryManager.library, {
  glFinish: function() {
    GLctx.finish();
    GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, new Uint8Array(4));
  },
});
