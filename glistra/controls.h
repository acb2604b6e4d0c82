/* glistra's user-facing controls (host/controls.h). */
#ifndef GLISTRA_CONTROLS_H
#define GLISTRA_CONTROLS_H

#include "glistra/settings.h"
#include "host/controls.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Its rows hold byte offsets into StimulatorSettings, so the two must change together. */
extern const PluginControls glistraControls;

#ifdef __cplusplus
}
#endif

#endif
