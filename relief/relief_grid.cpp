#include "relief/relief_grid.h"

ReliefGrid reliefGrid;  // all zeros until a successful load
