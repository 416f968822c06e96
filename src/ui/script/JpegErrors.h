// The libjpeg error manager shared by the snapshot encoder and the image decoder: the
// library's fatal errors longjmp back to the setjmp of `jump` with the message filled in,
// and its warnings are dropped. The function that calls setjmp must hold nothing with a
// destructor, so that the jump skips no C++ clean-up; the only frames between are the
// library's own C frames.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];

    // Sets the manager up; the result goes into a compress or decompress record's err.
    jpeg_error_mgr* Install();
};
