/* corvane's user-facing controls (host/controls.h). */
#ifndef CORVANE_CONTROLS_H
#define CORVANE_CONTROLS_H

#include "corvane/settings.h"
#include "host/controls.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Has C linkage, so C++ code can use the table defined in C. */
extern const PluginControls corvaneControls;

#ifdef __cplusplus
}
#endif

#endif
