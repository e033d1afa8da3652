// The character action kit, all in one include. See docs/kit.md.
#pragma once
#include "platform/kit/animation_driver.h"
#include "platform/kit/attack_control.h"
#include "platform/kit/character_mover.h"
#include "platform/kit/character_status.h"
#include "platform/kit/companion_ai.h"
#include "platform/kit/damage_dealer.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/locomotion.h"
