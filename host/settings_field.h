/* One field of a settings block at its byte offset: a 64-bit real or a
 * 32-bit integer (a "d" or an "l" of the block's type string), read and
 * written byte for byte, as a double. The dialogs, the controls and the LV2
 * instance all go through these. */
#ifndef XFM_HOST_SETTINGS_FIELD_H
#define XFM_HOST_SETTINGS_FIELD_H

#include <stdint.h>
#include <string.h>

static inline size_t settingsFieldSize(int real)
{
    return real ? sizeof(double) : sizeof(int32_t);
}

static inline double readSettingsField(const void *settings, uint16_t offset, int real)
{
    const unsigned char *at = (const unsigned char *)settings + offset;
    if (real) {
        double value;
        memcpy(&value, at, sizeof value);
        return value;
    }
    int32_t value;
    memcpy(&value, at, sizeof value);
    return value;
}

/* Whole-number conversion that truncates toward zero and saturates; NaN
 * gives 0. */
static inline int32_t truncateSetting(double value)
{
    if (value != value)
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)value;
}

/* An integer field takes value truncated as truncateSetting does. */
static inline void writeSettingsField(void *settings, uint16_t offset, int real, double value)
{
    unsigned char *at = (unsigned char *)settings + offset;
    if (real) {
        memcpy(at, &value, sizeof value);
        return;
    }
    const int32_t whole = truncateSetting(value);
    memcpy(at, &whole, sizeof whole);
}

#endif
