// Result codes shared by the module, the kernels and their hosts, each with
// the one-line meaning a host shows for it.
#pragma once

#include <cstdint>

enum Result : int32_t {
    resultOk = 1,               // success
    resultNone = 0,             // end of input inside a statement, or nothing drawn
    resultStopped = 2,          // a parser stopped at a character it does not take; a shape was skipped
    resultOutOfMemory = -1,     // an allocation failed
    resultWriteFailed = -5,     // a file write failed
    resultNoInput = -7,         // the kernel delivered no characters
    resultNotGerber = -9,       // not a Gerber text file, an unsupported mode or an unusable statement
    resultNoDrawing = -13,      // no drawing in the request
    resultCannotOpen = -14,     // the file cannot be opened
    resultOverBudget = -15,     // the file asks for more shapes than its size allows

    // The kernels' names for the shared codes they return.
    resultUnusable = resultNotGerber,   // a null or unknown record, handle, type or size
    resultNoLayer = resultNoDrawing,    // the drawing has no active layer to add to
};

// The meaning of a code a host can receive, as gerbertool prints it;
// "failed" for any other value, including resultStopped and resultNoInput,
// which pass only between the module's own steps and never reach a host.
constexpr const char* resultText(int32_t result) {
    switch (result) {
        case resultOk: return "success";
        case resultNone: return "nothing to draw";
        case resultOutOfMemory: return "out of memory";
        case resultWriteFailed: return "a file write failed";
        case resultNotGerber: return "not a Gerber text file or an unusable statement";
        case resultNoDrawing: return "no drawing";
        case resultCannotOpen: return "the file cannot be opened";
        case resultOverBudget: return "the file asks for more shapes than its size allows";
        default: return "failed";
    }
}
