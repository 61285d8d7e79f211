// The process entry: hands over to the application's WinMain and, when it
// returns, destroys the application object with its windows, while Qt's own
// globals are still alive.
#include "application.h"
#include "winmain.h"

#include <csignal>

namespace {
constexpr int SW_SHOWNORMAL = 1;
}

int main(int argc, char **argv)
{
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    char emptyCommandLine[] = "";
    const int result = WinMain(nullptr, nullptr, emptyCommandLine, SW_SHOWNORMAL);
    delete Application;
    Application = nullptr;
    return result;
}
