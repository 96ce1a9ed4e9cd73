#pragma once
// Everything of the engine's tweens in one include.
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenService.h"
