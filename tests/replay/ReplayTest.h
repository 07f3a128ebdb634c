// What every keyboard replay file begins with: the fixture and the steps it waits with
// (KeysReplay.h), their names used without the namespace.
#pragma once

#include "replay/KeysReplay.h"

using replay::ButtonName;
using replay::K;
using replay::kBrowsingButton;
using replay::Key;
using replay::Keys;
using replay::KeysReplay;
using replay::State;
using replay::Type;
