#pragma once
// Installs the memo window's routines into the service hooks through which the main window and
// the editing surface reach it (common/services/MemoServices.h), and registers the window for
// the program's shut-down. The program's start and the tests call it once.
void InstallMemoServices();
