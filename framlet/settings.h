/* framlet's settings block: the host allocates one of this size, which
 * nothing reads or writes. */
#ifndef FRAMLET_SETTINGS_H
#define FRAMLET_SETTINGS_H

#include <assert.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SelectSettings {
    int32_t reserved0;
    int32_t reserved1;
} SelectSettings;
static_assert(sizeof(SelectSettings) == 8, "SelectSettings size");

/* Its two rows (framlet/settings_table.c, host/settings_table.h). */
extern const struct SettingsTable framletSettingsTable;

#ifdef __cplusplus
}
#endif

#endif
