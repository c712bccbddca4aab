/*
 * Picks the concrete store for a file and returns it through the shared interface.
 */
#include "preference_store.h"

#include "settings_preference_store.h"
#include "sqlite_preference_store.h"

std::unique_ptr<PreferenceStore> PreferenceStore::open(const QString &file, Backend backend)
{
    // SQLite would open an empty name as a temporary database, gone at closing.
    if (file.isEmpty()) {
        return nullptr;
    }
    switch (backend) {
    case Backend::Sqlite:
        return SqlitePreferenceStore::open(file);
    case Backend::Settings:
        return std::make_unique<SettingsPreferenceStore>(file);
    }
    return nullptr;
}
