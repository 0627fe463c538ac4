// Reading the control file and the switches.
#include "shared/controlfile.h"
