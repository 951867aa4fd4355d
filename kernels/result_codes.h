// Result codes shared by the module, the kernels and their hosts.
#pragma once

#include <cstdint>

enum Result : int32_t {
    resultOk = 1,               // success
    resultNone = 0,             // end of input inside a statement, or nothing drawn
    resultStopped = 2,          // a parser stopped at a character it does not take; a shape was skipped
    resultOutOfMemory = -1,
    resultWriteFailed = -5,
    resultNoInput = -7,         // the kernel delivered no characters
    resultNotGerber = -9,       // not a Gerber text file, an unsupported mode or an unusable statement
    resultNoDrawing = -13,
    resultCannotOpen = -14,
};
