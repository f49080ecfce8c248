#include "hub/pending/core.h"
