#pragma once

// The program's entry point, as the application writes it: the start-up code
// of the class library calls it with the four standard arguments.
using HINSTANCE = void *;
using LPSTR = char *;
#define WINAPI

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
