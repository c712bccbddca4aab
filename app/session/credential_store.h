#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

/// A secure place for one secret text per key. Implementations throw CredentialStoreError when the
/// store cannot be used; they never fall back to keeping secrets in plain files.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    /// The stored text, or nothing when the key has no entry.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    /// Removes the entry; removing a missing entry is not a failure.
    virtual QCoro::Task<> remove(QString key) = 0;
};

/// The credential store could not be read or written (no keyring service, access refused, ...).
struct CredentialStoreError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
