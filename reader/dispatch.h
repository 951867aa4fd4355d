// The dispatch loop: reads the first letter of each statement and hands the
// statement to its parser.
#pragma once

#include <cstdint>

#include "reader/read_state.h"

// Runs until the input is exhausted: drawnSomething then, or the code that
// ended the parse early.
int32_t dispatchStatements(GerberReadState* state);
