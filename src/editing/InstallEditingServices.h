#pragma once
// Installs the editing surface's routines into the service hooks through which the main
// windows reach them (common/services/EditingServices.h). The program's start and the tests
// call it once; calling it again does no harm.
void InstallEditingServices();
