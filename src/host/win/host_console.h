#pragma once

// Console output of a GUI program (Windows only): a GUI program has no console of its own, so
// its standard output goes nowhere unless it borrows one.
namespace vg {

// Attaches to the console of the process that started this one (a shell); failing that, and
// only under a debugger, opens a console of its own. Otherwise output stays where it goes.
void AttachHostConsole();

// Opens a console for this process and points standard output and standard error, the C
// streams and the C++ streams alike, at it. Does nothing when no console can be opened.
void AttachDebugConsole();

}  // namespace vg
