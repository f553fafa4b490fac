#pragma once

// What the application model holds of the Share folder and its loopback
// preview server. The share subsystem builds the server; the model only
// keeps at most one and stops it at quit.

#include "share/ShareOptions.h"
#include "share/SharePreviewServer.h"
