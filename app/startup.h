#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

class AuthProvider;

/// What the start-up runs around restoring the session.
struct StartupSteps
{
    /// Work that does not depend on the session (TLS set-up, the connection to the server, compiling
    /// the first screen): started first and left to run while the session is restored.
    std::function<void()> prepare;
    /// The first screen's reads: sent the moment the session is known, before the root view is made,
    /// so they travel while it is built.
    std::function<void()> firstReads;
    std::function<void()> showRootView;
};

/// The start-up sequence after the platform binding exists: restore the session (waiting for the
/// server's answer on a stored token), and only then show the root view. Nothing is sent to the server
/// before the session is known but the check of a stored token.
QCoro::Task<> startApplication(AuthProvider &auth, StartupSteps steps);
QCoro::Task<> startApplication(AuthProvider &auth, std::function<void()> showRootView);

/// The reads of the home screen (the Eventos tab starts with the exhibition list), sent without waiting
/// for their answers: the screen's own reads of the same lists join them.
void sendHomeScreenReads();
