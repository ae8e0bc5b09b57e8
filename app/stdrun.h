// The windows of the standard run as the main window's run driver sees them.
#pragma once
#include "rundriver.h"

// The charge-balance window and the run window of the program.
StandardRunWindows ProgramStandardRunWindows();
