/* framlet's settings block: two fields it neither reads nor writes, which
 * presets do not carry and XfmUpdate does not copy (host/settings_table.h). */
#include "framlet/settings.h"
#include "host/settings_table.h"

#define FIELD(member) SETTING_FIELD(SelectSettings, member)

static const Setting rows[] = {
    {FIELD(reserved0), .meaning = "not used"},
    {FIELD(reserved1), .meaning = "not used"},
};

const SettingsTable framletSettingsTable = SETTINGS_TABLE(SelectSettings);
