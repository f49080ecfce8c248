#include "hub/pending/synth.h"


