#include "hub/pending/song.h"

#include "hub/MainForm.h"


