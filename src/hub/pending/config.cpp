// Weak stand-ins for the calls of config.h until their owners land.
#include "hub/pending/config.h"


