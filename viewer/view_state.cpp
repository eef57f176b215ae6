/*
 * Defines the shared view record, initialised from a compile-time constant before any code runs.
 */
#include "viewer/view_state.h"

ViewState viewState = kInitialViewState;
