/* duvetta's user-facing controls (host/controls.h). */
#ifndef DUVETTA_CONTROLS_H
#define DUVETTA_CONTROLS_H

#include "duvetta/settings.h"
#include "host/controls.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declares duvetta's constant description of its controls, with C linkage for C++ includers too. */
extern const PluginControls duvettaControls;

#ifdef __cplusplus
}
#endif

#endif
