// The handlers' one request to the toolkit: draw a new frame. Kept apart so
// the handlers can be exercised without a window.
#pragma once

void RequestRedisplay();
