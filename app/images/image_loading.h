#pragma once

#include "images/viewer_network_factory.h"

#include <memory>

class QQmlEngine;

/// Installs the picture loading of the views on `engine`: the "image://assets/" provider of the application's
/// own icons, logo and glows, the "image://thumbs/" thumbnail provider and the
/// network access factory of full-size photos, the last two with bounded caches under the user's cache
/// directory and trusting the API's extra certificate authorities. The factory returned must outlive
/// the engine.
[[nodiscard]] std::unique_ptr<ViewerNetworkFactory> installImageLoading(QQmlEngine &engine);
