/*
 * Initialises the application, creates Form1 and runs it; a reported Exception still ends with
 * exit code 0.
 */
#include "Unit1.h"
#include "application.h"
#include "winmain.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        Application->Initialize();
        Application->CreateForm(&Form1);
        Application->Run();
    } catch (Exception &exception) {
        Application->ShowException(&exception);
    }
    return 0;
}
