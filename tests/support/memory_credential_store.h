/*
 * Keeps credentials in a map and never suspends, so a value or a CredentialStoreError is ready as
 * soon as the caller awaits the task.
 */
#pragma once

#include "session/credential_store.h"

#include <QMap>

/// An in-memory credential store whose failures tests can switch on.
class MemoryCredentialStore final : public CredentialStore
{
public:
    QMap<QString, QString> entries;
    bool failReads = false;
    // Governs remove() as well as write().
    bool failWrites = false;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (failReads) {
            throw CredentialStoreError("no keyring");
        }
        if (!entries.contains(key)) {
            co_return std::nullopt;
        }
        co_return entries.value(key);
    }

    QCoro::Task<> write(QString key, QString value) override
    {
        // Checked before the map is touched, so a failed write leaves the earlier value in place.
        if (failWrites) {
            throw CredentialStoreError("no keyring");
        }
        entries.insert(key, value);
        co_return;
    }

    QCoro::Task<> remove(QString key) override
    {
        if (failWrites) {
            throw CredentialStoreError("no keyring");
        }
        entries.remove(key);
        co_return;
    }
};
