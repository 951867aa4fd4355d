// The save driver: copy the host's drawing, write the header, the aperture
// definitions (first walk), the drawing statements (second walk) and the
// trailer.
#include "writer/save_driver.h"

#include <cstring>

#include "kernels/result_codes.h"
#include "kernels/nvimage.h"
#include "kernels/nvvector.h"
#include "writer/output_stream.h"
#include "writer/traversal.h"
#include "writer/write_state.h"

namespace {

int32_t NV_CALL writeObjectCallback(void* /*unused*/, ObjectHandle* object, void* user) {
    return writeObject(static_cast<GerberWriteState*>(user), object);
}

// The fixed header: a comment, coordinates in inches with four integer and
// three decimal digits, axes A=X and B=Y, scale 1 and a positive image.
int32_t writeHeader(GerberWriteState* state) {
    return writeStatement(state,
                          "G04 Norvane Products RS-274X Output*\r\n\r\n%%FSLAX43Y43*%%\r\n%%MOIN*%%\r\n"
                          "%%ASAXBY*%%\r\n%%SFA%fB%f*%%\r\n%%IPPOS*%%\r\n",
                          1.0, 1.0);
}

// One walk over the writer's copy in the pass set in the state; the first
// result other than 1 stops it.
int32_t walkObjects(GerberWriteState* state) {
    return vecEnumObjects(&state->drawing, writeObjectCallback, state, 0);
}

// The code of a failed save once a statement could not be written.
int32_t failedSave(const GerberWriteState* state) {
    return state->unwritableNumber ? resultNotGerber : resultWriteFailed;
}

// Header, both walks and trailer into the open file. A kernel result other
// than 1 in the second walk leaves the trailer to decide, but a failed write
// there fails the save: the file lacks statements, and a host told 1 would
// take it for the whole drawing.
int32_t writeContents(GerberWriteState* state) {
    int32_t r = writeHeader(state);
    if (r != resultOk) return r;
    state->pass = passApertures;
    r = walkObjects(state);
    if (state->writeFailed) return failedSave(state);
    if (r != resultOk) return r;
    state->pass = passStatements;
    state->selectedAperture = 0;
    walkObjects(state);
    if (state->writeFailed) return failedSave(state);
    return writeStatement(state, "\r\n%%M02*%%\r\n");
}

}  // namespace

int32_t saveGerber(DrawingRecord* drawing, const char* fileName) {
    // About 9 KB, on the caller's stack for the length of the call.
    GerberWriteState state;
    std::memset(&state, 0, sizeof state);
    vecInit(&state.drawing);
    int32_t r = vecCopy(&state.drawing, drawing, 0);
    if (r != resultOk) {
        // What vecInit made is released on this path too, or it would leak.
        vecFree(&state.drawing);
        return r;
    }
    vecSetCamera(&state.drawing, 0, 0);
    vecSetViewport(&state.drawing, 0);

    const int32_t file = krnFileOpen(fileName, krnOpenCreateWriteText, krnPermitWrite);
    if (file < 0) {
        r = resultCannotOpen;
    } else {
        state.file = file;
        r = writeContents(&state);
        // Writes are buffered: a refused one may only show when the file closes.
        if (krnFileClose(file) < 0 && r == resultOk) r = resultWriteFailed;
    }
    releaseApertureTable(&state);
    vecFree(&state.drawing);
    return r;
}
