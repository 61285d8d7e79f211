#pragma once

#include <functional>

// Turns SIGTERM and SIGINT into a call on the GUI thread, so that a session
// logout or a Ctrl+C closes the main window the ordinary way.
void OnTerminationSignal(std::function<void()> handler);
