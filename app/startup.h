#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

class AuthProvider;

/// The start-up sequence after the platform binding exists: restore the session (waiting for the
/// server's answer on a stored token), and only then show the root view.
QCoro::Task<> startApplication(AuthProvider &auth, std::function<void()> showRootView);
