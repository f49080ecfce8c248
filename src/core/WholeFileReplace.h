#pragma once
// A file written whole or not at all: the text goes to a new file beside it, which is then renamed over
// it. A link stays a link (the file it leads to is written, and made where it is missing); a read-only
// file, and an entry that is not a plain file (a folder, a pipe, a device), is left as it is. Each write
// has a temporary name of its own, so two programs saving the same file at once each leave a whole file.
#include <string>

// True when written. Otherwise nothing has changed and `reason` says why: "<number>: <description>"
// for the system's refusals.
bool ReplaceFileWhole(const std::string& path, const std::string& text, std::string& reason);
