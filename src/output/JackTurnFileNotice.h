#pragma once
// The log's word, once a run, that the lock file which orders the JACK opens of the user's runs cannot be
// used, and what follows from it.

// Logs it when an open has gone ahead without its turn since the last call (at most once a run).
void LogUnusableJackTurnFile();
