#pragma once
// The engine's fonts as Qt fonts, for widgets and for measurements that set Qt beside the engine.
// FIXME: still the platform's own until the FreeType renderer takes text drawing over.
#include "platform/FontResolver.h"
