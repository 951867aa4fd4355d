// Temporary stubs so that the tree links; replaced by the reader.
#include "reader/read_state.h"
int32_t parseGerber(GerberReadState*, int32_t) { return -9; }
void releaseReadState(GerberReadState*) {}
