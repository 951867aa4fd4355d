// The block statements: step and repeat (SR) and block apertures (AB). The
// builder keeps the operations of an open block (builder/blocks.h); these
// parsers open and close the blocks and define the block apertures.
#pragma once

#include <cstdint>

#include "reader/read_state.h"

// SR: %SRX3Y2I5.0J2*% repeats what follows 3 times along X at 5 units and
// twice along Y at 2 units, up to the next SR or the end of the file; %SR*%
// (or one copy, X1Y1) closes the block. A count below 1 is 1; steps are in
// the file's unit, mirrored and scaled as coordinates are. 1 when the
// statement ends, 2 when it stops on a character it does not take or a
// number it cannot read, 0 when the input ran out, or the builder's failure.
int32_t parseStepAndRepeat(GerberReadState* state);
// AB: %ABD12*% opens the definition of block aperture D12, %AB*% closes the
// innermost open one and defines its D code. 1; 0 when the D code is
// unreadable or the input ran out; -9 for blocks nested too deep; -1 when
// out of memory.
int32_t parseBlockAperture(GerberReadState* state);
