/* pulsane's user-facing controls (host/controls.h). */
#ifndef PULSANE_CONTROLS_H
#define PULSANE_CONTROLS_H

#include "pulsane/settings.h"
#include "host/controls.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Shares one read-only PluginControls object, under C linkage so C++ sources link to it too. */
extern const PluginControls pulsaneControls;

#ifdef __cplusplus
}
#endif

#endif
