#pragma once

#include "api/api_config.h"

/// The API configuration of this build: the server named by the deployment setting, plus the CA
/// certificate the build embedded (if any), with the product's 15-second limit.
ApiConfig deploymentApiConfig();
