// Whether the desktop composites windows, so that a window's opacity shows: on X11 a
// compositing manager owns the _NET_WM_CM_S<screen> selection. Without one a translucent
// window draws as a solid one. False on platforms that cannot tell (offscreen).
#pragma once

bool IsCompositingWindowManagerRunning();
