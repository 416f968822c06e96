/*
 * Turns libjpeg's fatal errors into a jump that carries a message, and drops its warnings.
 */
#include "ui/script/JpegErrors.h"

namespace {

extern "C" void TarvelJpegErrorExit(j_common_ptr cinfo) {
    // Works because mgr is the first member of JpegError, so both have the same address.
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

extern "C" void TarvelJpegSilent(j_common_ptr, int) {}

}  // namespace

jpeg_error_mgr* JpegError::Install() {
    // Fills in the library's defaults, so the two replacements must come after it.
    jpeg_error_mgr* m = jpeg_std_error(&mgr);
    mgr.error_exit = &TarvelJpegErrorExit;
    mgr.emit_message = &TarvelJpegSilent;
    message[0] = '\0';
    return m;
}
