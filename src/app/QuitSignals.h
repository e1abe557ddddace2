#pragma once
// Ends the program the way its own Exit does when the session or a user asks it to stop
// (SIGTERM, SIGINT, SIGHUP): the handler only wakes the event loop, which then runs `quit`.

#include <functional>

class QObject;

// Installs the handlers; `quit` runs on the UI thread. Returns false when the wake-up pipe or a
// handler could not be set up (the signals then keep their default action).
bool QuitOnSignals(QObject* owner, std::function<void()> quit);
