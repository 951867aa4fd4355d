// A builder header reaching up into the reader, which the layer check refuses.
#pragma once

#include "reader/read_state.h"
