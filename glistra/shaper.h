/* The stimulator's shaper and mix over a chunk, in two lanes and, for
 * processors with AVX, in four (glistra/shaper_lanes.h). Private to the
 * kernel. */
#ifndef GLISTRA_SHAPER_H
#define GLISTRA_SHAPER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The chains' constants, left (or only) and right. */
typedef struct ShaperConstants {
    double sineScale[2], threshold[2], mix[2];
} ShaperConstants;

typedef void Shape(const ShaperConstants *c, const double *y, const double *sines, float *samples, int32_t count,
                   int channels, const volatile int32_t *effectOnly);
Shape shapeTwoLanes, shapeFourLanes;

#ifdef __cplusplus
}
#endif

#endif
