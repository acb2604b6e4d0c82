#ifndef XFM_HOST_FORMAT_NUMBER_H
#define XFM_HOST_FORMAT_NUMBER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes value as decimal text with at most fractionDigits truncated digits
 * after the point and no leading zero below 1 (".5"). Never writes more than
 * size bytes, the NUL included; text that does not fit is cut short. */
void FormatNumber(char *text, size_t size, double value, int16_t fractionDigits);

#ifdef __cplusplus
}
#endif

#endif
