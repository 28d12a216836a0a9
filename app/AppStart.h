// The program's start: one running instance per user. A later start hands
// its command line to the running instance and ends; the first builds the
// main window and runs the event loop, the program's only main loop.
#pragma once

class AppOSX;
class MainWindow;
class QApplication;

// Organisation and application names and the application-wide style sheet,
// sized for the application's device pixel ratio.
void PrepareApplication(QApplication *app);

// Station links the platform opens reach the main window.
void ConnectApplication(AppOSX *app, MainWindow *window);

// Starts this program again as a process of its own, with this start's
// arguments; false when it could not be started.
bool StartAgain();

// The whole program: 0 for a start that handed over, else the result of the
// event loop.
int RunApplication(int argc, char **argv);
